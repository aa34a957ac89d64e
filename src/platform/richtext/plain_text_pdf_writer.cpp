#include "platform/richtext/plain_text_pdf_writer.h"

#include "platform/richtext/base14_faces.h"
#include "platform/richtext/pdf_output.h"
#include "platform/richtext/plain_text_layout.h"

#include <hpdf.h>

void PlainTextPdfWriter::write(const PlainTextLayout& layout, QSizeF paper, QMarginsF margins,
                               ReplacingFile& file, const QString& title) {
    PdfOutput output(file, title);
    const HPDF_Font font = output.font(base14::faceName(layout.document().font().family()));
    const auto size = static_cast<HPDF_REAL>(layout.document().font().pointSizeF());
    const QByteArray& text = layout.document().text();
    for (int index = 0; index < layout.pageCount(); ++index) {
        const HPDF_Page page = output.addPage(paper);
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, size);
        const auto [first, last] = layout.pageLines(index);
        double top = margins.top();
        for (std::size_t i = first; i < last; ++i) {
            const double baseline = paper.height() - (top + layout.ascent());
            for (const auto& p : layout.pieces(layout.lines()[i])) {
                const QByteArray piece(text.constData() + p.start, p.length); // terminated
                HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(margins.left() + p.x),
                                  static_cast<HPDF_REAL>(baseline), piece.constData());
            }
            top += layout.lineHeight();
        }
        HPDF_Page_EndText(page);
    }
    output.save();
}

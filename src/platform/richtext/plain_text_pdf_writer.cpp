#include "platform/richtext/plain_text_pdf_writer.h"

#include "platform/richtext/pdf_output.h"
#include "platform/richtext/plain_text_layout.h"

#include <hpdf.h>

using namespace Qt::StringLiterals;

namespace {

const char* base14FaceFor(const QString& family) {
    if (family == u"Liberation Mono"_s) {
        return "Courier";
    }
    if (family == u"Liberation Serif"_s) {
        return "Times-Roman";
    }
    return "Helvetica";
}

} // namespace

void PlainTextPdfWriter::write(const PlainTextLayout& layout, QSizeF paper, QMarginsF margins,
                               const QString& path, const QString& title) {
    PdfOutput output(path, title);
    const HPDF_Font font = output.font(base14FaceFor(layout.document().font().family()));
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

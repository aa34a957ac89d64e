/*
 * Writes each page of a PlainTextLayout as one text object, setting the font once per page and
 * showing every line's tab-separated pieces at the layout's x offsets, then saves the file.
 */
#include "platform/richtext/plain_text_pdf_writer.h"

#include "platform/richtext/base14_faces.h"
#include "platform/richtext/pdf_output.h"
#include "platform/richtext/plain_text_layout.h"

void PlainTextPdfWriter::write(const PlainTextLayout& layout, QSizeF paper, QMarginsF margins,
                               ReplacingFile& file, const QString& title) {
    PdfOutput output(file, title);
    const char* font = output.font(base14::faceName(layout.document().font().family()));
    const double size = layout.document().font().pointSizeF();
    const QByteArray& text = layout.document().text();
    for (int index = 0; index < layout.pageCount(); ++index) {
        output.nextPage(paper);
        pdf::ContentStream& page = output.page();
        page.beginText();
        page.setFont(font, size);
        const auto [first, last] = layout.pageLines(index);
        double top = margins.top();
        for (std::size_t i = first; i < last; ++i) {
            // PDF y grows from the paper's bottom: paper 842, line top 36, ascent 9 give baseline
            // 797.
            const double baseline = paper.height() - (top + layout.ascent());
            for (const auto& p : layout.pieces(layout.lines()[i])) {
                // The bytes of text() are shown as they are, already in Windows-1252.
                page.showBytesAt(margins.left() + p.x, baseline,
                                 QByteArrayView(text.constData() + p.start, p.length));
            }
            top += layout.lineHeight();
        }
        page.endText();
    }
    output.save();
}

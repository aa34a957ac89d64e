/*
 * Holds one page's drawing at a time: nextPage and save first hand any page already begun to the
 * document writer and clear its content. drawing_ keeps a page from being added before the first
 * nextPage, or again after save.
 */
#include "platform/richtext/pdf_output.h"

#include "platform/pdf/base14_fonts.h"

PdfOutput::PdfOutput(ReplacingFile& file, const QString& title)
    : document_(file, pdf::DocumentWriter::Settings{true, title, "Vuzuveva", "Vuzuveva"}) {}

void PdfOutput::writePage() {
    if (drawing_) {
        document_.addPage(size_.width(), size_.height(), content_.bytes());
        content_.clear();
    }
}

void PdfOutput::nextPage(QSizeF size) {
    writePage();
    size_ = size;
    drawing_ = true;
}

const char* PdfOutput::font(const char* name) {
    return document_.font(pdf::base14::indexOfName(name));
}

void PdfOutput::save() {
    writePage();
    drawing_ = false;
    document_.finish();
}

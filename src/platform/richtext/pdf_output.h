#pragma once

#include "platform/pdf/content_stream.h"
#include "platform/pdf/document_writer.h"

#include <QSizeF>
#include <QString>

class ReplacingFile;

// A PDF file of text pages being written (pdf::DocumentWriter, compressed, with the
// document's title): each page is drawn into page() and goes to the file when the next one
// starts or the file is finished.
class PdfOutput {
public:
    // A document written into `file` (not owned; it must outlive this), which save()
    // commits.
    PdfOutput(ReplacingFile& file, const QString& title);

    // Writes the page being drawn, if any, and starts one of `size` points.
    void nextPage(QSizeF size);
    // The drawing of the page being drawn.
    pdf::ContentStream& page() { return content_; }
    // The resource name of a base-14 face by its PostScript name ("Helvetica-Bold").
    const char* font(const char* name);
    // Writes the last page and the end of the file, and replaces the target with it. Throws
    // Error naming the file when it cannot be written (a full disk).
    void save();

private:
    void writePage();

    pdf::DocumentWriter document_;
    pdf::ContentStream content_;
    QSizeF size_;
    bool drawing_ = false;
};

#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>

class PlainTextLayout;
class ReplacingFile;

// Writes the pages of a PlainTextLayout to a PDF file (PdfOutput), in the base-14 face that
// shares the layout font's metrics (Courier for Liberation Mono, Helvetica for Liberation
// Sans, Times for Liberation Serif) and WinAnsiEncoding: no font to embed and no text to
// shape, so a report of a thousand pages is written in a fraction of a second. Page streams
// are compressed.
class PlainTextPdfWriter {
public:
    // `paper` is the page size and `margins` the distance of the text from the paper's edges,
    // both in points. Writes into `file` and commits it. Throws Error naming the file when
    // it cannot be written.
    static void write(const PlainTextLayout& layout, QSizeF paper, QMarginsF margins,
                      ReplacingFile& file, const QString& title);
};

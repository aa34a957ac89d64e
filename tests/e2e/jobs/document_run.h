#pragma once

#include "support/e2e_run.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

// A run of a document mode in a working folder prepared like a shop's: the shipped layouts
// in dados/, and whatever sample or hand-made input the test adds.
class DocumentRun : public E2eRun {
public:
    // Installs layouts/*.rav into the working folder's dados/ and makes nfe/pdf/ and dav/.
    DocumentRun();

    // Copies a file of the sample working folder (examples/) to the same place here.
    void copySample(const QString& relative) const;
    // Writes an INI file as the calling program does: Windows-1252, CR LF line ends
    // (`text` uses '\n').
    void writeIni(const QString& relative, const QString& text) const;
    // A small picture in `format` ("JPEG", "BMP").
    void writePicture(const QString& relative, const char* format) const;
    bool workFileExists(const QString& relative) const;
    QByteArray workFileBytes(const QString& relative) const;

    // Runs the mode to its end; false when it did not end by itself.
    bool runMode(const QString& mode);

    // The PDF of the run's `number`th preview (from 1), kept beside the journal.
    QString keptPreview(int number) const;
};

// What a test needs to know of a PDF the tool wrote.
struct PdfFacts {
    bool readable = false;
    int pages = 0;
    QString text;              // all pages, poppler's reading order
    bool embeddedFont = false; // any font embedded
    int images = 0;            // image objects in the file
};
PdfFacts readPdf(const QString& path);

// The text poppler finds inside `areaMm` (millimetres from the top-left corner) of page
// `pageIndex` (0-based); empty when the file or page cannot be read.
QString pdfTextIn(const QString& path, int pageIndex, const QRectF& areaMm);

// The bar codes found on page `pageIndex` (0-based) rendered at 300 dpi, as the scanner
// reads them: "EAN-13:7891234567895", "CODE-128:ABC-123", ... in the scanner's order.
QStringList barcodesOnPage(const QString& path, int pageIndex);

// `word` repeated, blank-separated, cut to exactly `length` characters: a value as long as
// its field.
QString repeatedWords(const QString& word, int length);

// True when `second` starts the line after the one that ends with `first` (blanks aside).
bool onConsecutiveLines(const QString& text, const QString& first, const QString& second);

#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>
#include <hpdf.h>
#include <memory>

class ReplacingFile;

// One PDF file being made with libharu: base-14 fonts in WinAnsiEncoding, compressed
// streams, the document's title. Owns the libharu document (freed on destruction) and keeps
// the first fault libharu reports: libharu refuses every call after one, so the first
// refusal ends the export with its reason, at the next page, font or save.
class PdfOutput {
public:
    // A document to be written into `file`. Throws Error naming the file when libharu cannot
    // make a document.
    PdfOutput(ReplacingFile& file, const QString& title);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // A new page of `size` points. Throws Error when libharu refused this or an earlier call
    // (a font size it cannot draw, say).
    HPDF_Page addPage(QSizeF size);
    // A base-14 font by its PostScript name ("Helvetica-Bold"), made once. Throws as addPage.
    HPDF_Font font(const char* name);
    // Writes the PDF into the file and commits it (created or replaced). Throws Error naming
    // the file when libharu reported a fault at any step or the file cannot be written (with
    // the system's reason: a full disk).
    void save();

private:
    struct Fault {
        HPDF_STATUS error = 0;
        HPDF_STATUS detail = 0; // for a compressed stream's fault, the write's own
    };
    static void keepFault(HPDF_STATUS error, HPDF_STATUS detail, void* user);
    // Throws when libharu reported a fault.
    void check() const;
    [[noreturn]] void fail() const;

    ReplacingFile& file_;
    std::unique_ptr<Fault> fault_;
    HPDF_Doc doc_;
    QHash<const char*, HPDF_Font> fonts_;
};

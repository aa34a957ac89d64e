#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>
#include <hpdf.h>
#include <memory>

// One PDF file being made with libharu: base-14 fonts in WinAnsiEncoding, compressed
// streams, the document's title. Owns the libharu document (freed on destruction) and keeps
// the first fault libharu reports.
class PdfOutput {
public:
    // Throws Error naming `path` when libharu cannot make a document.
    PdfOutput(const QString& path, const QString& title);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // A new page of `size` points.
    HPDF_Page addPage(QSizeF size);
    // A base-14 font by its PostScript name ("Helvetica-Bold"), made once.
    HPDF_Font font(const char* name);
    // Writes the file (created or replaced). Throws Error naming the path when libharu
    // reported a fault at any step or the file cannot be written.
    void save();

private:
    struct Fault {
        HPDF_STATUS error = 0;
    };
    static void keepFault(HPDF_STATUS error, HPDF_STATUS detail, void* user);
    [[noreturn]] void fail(const QString& what) const;

    QString path_;
    std::unique_ptr<Fault> fault_;
    HPDF_Doc doc_;
    QHash<const char*, HPDF_Font> fonts_;
};

#pragma once

#include "report/page_ops.h"

#include <QString>

// Writes laid-out pages to a PDF file (report::PdfWriter).
//
// Fonts are the base-14 ones with WinAnsiEncoding (never embedded); text goes in as
// Windows-1252 bytes. Pictures are JPEG. The document information names our engine as creator
// and producer and carries no title, author, subject or keywords. Compression of the page
// streams is a setting (off by default).
class PdfRenderer {
public:
    static constexpr auto engineName = "Vuzuveva Report Engine";
    // The name offered for the output format and its file pattern (shown in save dialogs).
    void setDisplayName(const QString& name) { displayName_ = name; }
    const QString& displayName() const { return displayName_; }
    void setFilePattern(const QString& pattern) { filePattern_ = pattern; }
    const QString& filePattern() const { return filePattern_; }
    void setCompression(bool on) { compression_ = on; }
    bool compression() const { return compression_; }

    // Writes every page to `path` (replaced whole, or left untouched on failure). Throws Error
    // when the file cannot be written (a folder that does not exist, a file that may not be
    // replaced, a full disk) or the PDF cannot be made (a picture that is not a JPEG).
    void write(const report::PagedReport& report, const QString& path) const;

private:
    QString displayName_ = QStringLiteral("Adobe Acrobat (PDF)");
    QString filePattern_ = QStringLiteral("*.pdf");
    bool compression_ = false;
};

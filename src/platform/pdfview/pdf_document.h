#pragma once

#include "platform/pdfview/pdf_page.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

// A PDF file opened for reading: page count, page sizes, and the pages themselves for
// rendering and text. Backed by poppler. Not thread-safe; used on the thread that made it.
class PdfDocument {
public:
    // Opens the file. Throws Error (naming the path) when it does not exist, is not a PDF
    // that can be read, or needs a password.
    explicit PdfDocument(const QString& path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // The path the document was opened from, as given.
    const QString& path() const { return path_; }
    int pageCount() const { return static_cast<int>(pageSizes_.size()); }
    // The size of a page in points (1/72 inch), as shown (its rotation applied).
    // `index` is zero-based; throws Error when it is out of range.
    QSizeF pageSize(int index) const;
    // One page, zero-based; throws Error when `index` is out of range.
    PdfPage page(int index) const;

private:
    void checkIndex(int index) const;

    QString path_;
    std::unique_ptr<Poppler::Document> document_;
    std::vector<QSizeF> pageSizes_;
};

/*
 * Opens a PDF through poppler, refusing with an Error naming the absolute path a path that is not
 * a file, a document poppler cannot load, or a locked one. It sets white paper and antialiasing on
 * the document, then reads every page's size once. pageCount() is the size of that cache, so
 * checkIndex and pageSize never ask poppler, while page() loads a fresh poppler page on each call.
 */
#include "platform/pdfview/pdf_document.h"

#include "platform/system/error.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

PdfDocument::PdfDocument(const QString& path) : path_(path) {
    // isFile() is false for a directory as well as for a missing path.
    if (!QFileInfo(path).isFile()) {
        throw Error(u"O arquivo PDF não existe:\r\"%1\""_s.arg(QFileInfo(path).absoluteFilePath()));
    }
    document_ = Poppler::Document::load(path);
    if (!document_) {
        throw Error(u"O arquivo não é um documento PDF legível:\r\"%1\""_s.arg(
            QFileInfo(path).absoluteFilePath()));
    }
    if (document_->isLocked()) {
        throw Error(u"O documento PDF é protegido por senha:\r\"%1\""_s.arg(
            QFileInfo(path).absoluteFilePath()));
    }
    // Set on the document before any page is taken from it for rendering.
    document_->setPaperColor(Qt::white);
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);

    // The sizes are read once: the page view lays out every page on each zoom and scroll.
    const int count = document_->numPages();
    pageSizes_.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        const std::unique_ptr<Poppler::Page> page = document_->page(index);
        // A page poppler cannot load still gets an entry (an empty size), so the count matches
        // numPages() and indexes stay aligned.
        pageSizes_.push_back(page ? page->pageSizeF() : QSizeF());
    }
}

PdfDocument::~PdfDocument() = default;

QSizeF PdfDocument::pageSize(int index) const {
    checkIndex(index);
    return pageSizes_[static_cast<size_t>(index)];
}

PdfPage PdfDocument::page(int index) const {
    checkIndex(index);
    std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page) {
        // The message numbers pages from one: index 0 is page 1.
        throw Error(u"Não foi possível ler a página %1 de \"%2\"."_s.arg(index + 1).arg(path_));
    }
    return PdfPage(std::move(page));
}

void PdfDocument::checkIndex(int index) const {
    // The check uses the cached count, so it costs no call into poppler.
    if (index < 0 || index >= pageCount()) {
        throw Error(u"A página %1 não existe em \"%2\", que tem %3 páginas."_s.arg(index + 1)
                        .arg(path_)
                        .arg(pageCount()));
    }
}

#pragma once

#include <QString>
#include <memory>
#include <poppler/qt6/poppler-qt6.h>

// Reads a PDF back with poppler; null when it cannot be loaded.
inline std::unique_ptr<Poppler::Document> loadPdf(const QString& path) {
    auto document = Poppler::Document::load(path);
    if (document && document->isLocked()) {
        return nullptr;
    }
    return document;
}

inline QString pageText(const Poppler::Document& document, int page) {
    const auto p = document.page(page);
    return p ? p->text(QRectF()) : QString();
}

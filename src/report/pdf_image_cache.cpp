/*
 * Decodes picture bytes with Qt, paints them onto white and re-encodes them as JPEG. Results are
 * cached either by the address and length of the byte buffer or by the path string, so each
 * distinct source is converted only once; a failure is cached as null just like a success.
 */
#include "report/pdf_image_cache.h"

#include "platform/system/windows_path.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace report {

std::shared_ptr<const PdfImage> PdfImageCache::convert(const QByteArray& bytes) {
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull()) {
        return nullptr;
    }
    // JPEG has no transparency: transparent parts are laid on white paper first.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    auto result = std::make_shared<PdfImage>();
    QBuffer buffer(&result->jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", jpegQuality)) {
        return nullptr;
    }
    result->pixelWidth = opaque.width();
    result->pixelHeight = opaque.height();
    return result;
}

std::shared_ptr<const PdfImage> PdfImageCache::fromBytes(const QByteArray& bytes) {
    // Two QByteArrays that share one buffer give the same key; a copy with equal contents in
    // another buffer is converted again.
    const auto key = std::make_pair(bytes.constData(), bytes.size());
    const auto found = byBuffer_.find(key);
    if (found != byBuffer_.end()) {
        return found->second;
    }
    auto image = convert(bytes);
    keptBuffers_.push_back(bytes);
    byBuffer_.emplace(key, image);
    return image;
}

std::shared_ptr<const PdfImage> PdfImageCache::fromFile(const QString& path) {
    const auto found = byPath_.constFind(path);
    if (found != byPath_.constEnd()) {
        return *found;
    }
    std::shared_ptr<const PdfImage> image;
    QFile file(resolveWindowsPath(path));
    // An empty path is cached as null without opening any file.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        image = convert(file.readAll());
    }
    byPath_.insert(path, image);
    return image;
}

} // namespace report

#pragma once

#include "report/page_ops.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <memory>

namespace report {

// Turns picture sources (the bytes of a BMP, JPEG or PNG file, or a file path) into PDF-ready
// JPEG pictures, once per distinct source: a logo shown on every page is decoded and encoded
// once and written to the PDF once.
class PdfImageCache {
public:
    // Null when the bytes are no picture Qt can read.
    std::shared_ptr<const PdfImage> fromBytes(const QByteArray& bytes);
    // Null when the file is missing or no readable picture. The path may come from the
    // calling program's data: it is a Windows path (resolveWindowsPath), relative to the
    // current directory unless it names a drive.
    std::shared_ptr<const PdfImage> fromFile(const QString& path);

    // JPEG quality of the pictures in the PDF.
    static constexpr int jpegQuality = 90;

    // Decodes and re-encodes one picture (no cache).
    static std::shared_ptr<const PdfImage> convert(const QByteArray& bytes);

private:
    // Keyed by the shared buffer of the bytes: the same field of the same record hands out the
    // same buffer, so a lookup costs no comparison of the contents.
    std::map<std::pair<const char*, qsizetype>, std::shared_ptr<const PdfImage>> byBuffer_;
    QHash<QString, std::shared_ptr<const PdfImage>> byPath_;
    // Keeps the keyed buffers alive so that their addresses are not reused.
    std::vector<QByteArray> keptBuffers_;
};

} // namespace report

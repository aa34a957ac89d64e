#include "platform/richtext/base14_faces.h"

#include "platform/pdf/base14_fonts.h"
#include "platform/text/windows1252.h"

#include <QFont>
#include <QList>
#include <QRawFont>
#include <optional>

using namespace Qt::StringLiterals;

namespace base14 {

const char* faceName(const QString& family, bool bold, bool italic) {
    using pdf::base14::Family;
    std::optional<Family> base;
    if (family == u"Liberation Mono"_s) {
        base = Family::Courier;
    } else if (family == u"Liberation Sans"_s) {
        base = Family::Helvetica;
    } else if (family == u"Liberation Serif"_s) {
        base = Family::Times;
    }
    return base ? pdf::base14::face(pdf::base14::faceIndex(*base, bold, italic)).name : nullptr;
}

bool drawsByte(unsigned char byte) {
    if (byte == '\t') {
        return true;
    }
    return byte >= 0x20 && byte != 0x7F && byte != 0x81 && byte != 0x8D && byte != 0x8F &&
           byte != 0x90 && byte != 0x9D;
}

std::array<double, 256> advances(const QString& family, bool bold, bool italic,
                                 double pixelsPerEm) {
    // Read at a large size, where the design advances come out whole, and scaled.
    constexpr int unitsSize = 2048;
    QFont large(family);
    large.setPixelSize(unitsSize);
    large.setBold(bold);
    large.setItalic(italic);
    large.setKerning(false);
    const QRawFont raw = QRawFont::fromFont(large);
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<char>(i);
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(windows1252::decode(all));
    const QList<QPointF> widths = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    std::array<double, 256> result{};
    for (int i = 0; i < 256 && i < widths.size(); ++i) {
        result[static_cast<std::size_t>(i)] = widths[i].x() * pixelsPerEm / unitsSize;
    }
    return result;
}

} // namespace base14

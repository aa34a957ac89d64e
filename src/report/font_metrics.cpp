/*
 * Fills the PDF metrics from the base-14 tables and answers width, ascent and line-height queries
 * from them. For each face, the constructor caches the width of every UTF-16 unit below 256,
 * looked up once through the Windows-1252 code page. As a result, units goes through the code page
 * only for characters above that range. Ascent and line height take a face value and scale it by
 * the font size.
 */
#include "report/font_metrics.h"

#include "platform/pdf/base14_fonts.h"
#include "platform/text/windows1252.h"

#include <algorithm>

namespace report {

namespace {

std::array<FontMetrics::Face, 12> base14Faces() {
    std::array<FontMetrics::Face, 12> faces;
    for (int f = 0; f < pdf::base14::faceCount; ++f) {
        const pdf::base14::Face& source = pdf::base14::face(f);
        FontMetrics::Face& face = faces[static_cast<std::size_t>(f)];
        std::copy(source.widths.begin(), source.widths.end(), face.widths.begin());
        face.ascent = source.ascent;
        // Leading of 1.2 times the size: what word processors use for single spacing.
        face.lineSpacing = 1200;
    }
    return faces;
}

} // namespace

const FontMetrics& FontMetrics::pdf() {
    // Built on first use and kept for the rest of the program; C++ initialises such a static only
    // once, even with several threads.
    static const FontMetrics metrics(base14Faces());
    return metrics;
}

int FontMetrics::faceIndex(const Font& font) {
    return pdf::base14::faceIndex(font.family, font.bold, font.italic);
}

FontMetrics::FontMetrics(const std::array<Face, 12>& faces) : faces_(faces) {
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        for (std::size_t u = 0; u < 256; ++u) {
            latin1_[f][u] = faces_[f].widths[windows1252::byteOf(static_cast<char16_t>(u))];
        }
    }
}

double FontMetrics::units(const Font& font, QStringView text) const {
    const auto face = static_cast<std::size_t>(faceIndex(font));
    const std::array<double, 256>& latin1 = latin1_[face];
    double units = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        units += u < 256 ? latin1[u] : faces_[face].widths[windows1252::byteOf(u)];
    }
    return units;
}

double FontMetrics::ascent(const Font& font) const {
    return millimetres(font, faces_[static_cast<std::size_t>(faceIndex(font))].ascent);
}

double FontMetrics::lineHeight(const Font& font) const {
    return millimetres(font, faces_[static_cast<std::size_t>(faceIndex(font))].lineSpacing);
}

} // namespace report

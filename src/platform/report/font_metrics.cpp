#include "platform/report/font_metrics.h"

#include "platform/report/hpdf_document.h"
#include "platform/text/windows1252.h"

namespace report {

namespace {

constexpr const char* fontNames[12] = {
    "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
    "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique"};

std::array<FontMetrics::Face, 12> readPdfFaces() {
    HpdfDocument doc;
    std::array<FontMetrics::Face, 12> faces;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        HPDF_Font font = HPDF_GetFont(doc.get(), fontNames[f], "WinAnsiEncoding");
        doc.check("Não foi possível ler as medidas das fontes do PDF");
        FontMetrics::Face& face = faces[f];
        for (int b = 1; b < 256; ++b) {
            const auto byte = static_cast<HPDF_BYTE>(b);
            face.widths[static_cast<std::size_t>(b)] = HPDF_Font_TextWidth(font, &byte, 1).width;
        }
        face.ascent = HPDF_Font_GetAscent(font);
        // Leading of 1.2 times the size: what word processors use for single spacing.
        face.lineSpacing = 1200;
    }
    return faces;
}

} // namespace

const FontMetrics& FontMetrics::pdf() {
    static const FontMetrics metrics(readPdfFaces());
    return metrics;
}

int FontMetrics::faceIndex(const Font& font) {
    return static_cast<int>(font.family) * 4 + (font.bold ? 2 : 0) + (font.italic ? 1 : 0);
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

const char* baseFontName(const Font& font) {
    return fontNames[FontMetrics::faceIndex(font)];
}

} // namespace report

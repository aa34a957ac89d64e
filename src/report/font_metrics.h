#pragma once

#include "report/layout.h"

#include <QString>
#include <array>

namespace report {

// Character widths of the base-14 fonts as the PDF writer measures them, so that lines are
// broken where the written text really ends. Widths are kept per Windows-1252 byte (the
// text's encoding in the PDF); text is measured through that code page.
class FontMetrics {
public:
    // The widths of the base-14 fonts the PDF is written in.
    static const FontMetrics& pdf();

    // Width of `text` in millimetres at the font's size.
    double width(const Font& font, QStringView text) const {
        return millimetres(font, units(font, text));
    }
    // Width of `text` in 1/1000 of the font size: the sum of its characters' widths, so that
    // the units of two pieces add up to those of the whole (the font widths are whole units).
    double units(const Font& font, QStringView text) const;
    // `units` at the font's size, in millimetres.
    static double millimetres(const Font& font, double units) {
        return units * font.sizePt / 1000.0 * mmPerPt;
    }
    // Height from the baseline up to the top of the tallest letters, in millimetres.
    double ascent(const Font& font) const;
    // Distance between the baselines of two lines, in millimetres.
    double lineHeight(const Font& font) const;

    // Widths in 1/1000 of the font size per byte, ascent and line spacing in the same unit.
    struct Face {
        std::array<double, 256> widths{};
        double ascent = 750;
        double lineSpacing = 1150;
    };
    // For tests: metrics made of given faces (12: family x bold x italic, see faceIndex).
    explicit FontMetrics(const std::array<Face, 12>& faces);
    static int faceIndex(const Font& font);

private:
    std::array<Face, 12> faces_;
    // The widths of the UTF-16 units below 256 (Latin-1, most text), looked up without
    // going through the code page.
    std::array<std::array<double, 256>, 12> latin1_{};
};

} // namespace report

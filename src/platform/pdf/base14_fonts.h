#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The twelve base-14 PDF fonts this tool writes text in (Helvetica, Times and Courier, each
// plain, italic, bold and bold italic; never embedded, in WinAnsiEncoding) with their Adobe
// metrics: the one table that text is both measured and written with.
namespace pdf::base14 {

enum class Family { Helvetica, Times, Courier };

struct Face {
    const char* name;                      // PostScript name ("Helvetica-BoldOblique")
    int ascent;                            // in 1/1000 of the font size
    std::array<std::uint16_t, 256> widths; // per Windows-1252 byte, in 1/1000 of the size
};

constexpr int faceCount = 12;

// The index of a face in faces(): family x 4 + bold x 2 + italic.
constexpr int faceIndex(Family family, bool bold, bool italic) {
    return static_cast<int>(family) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
}

const std::array<Face, faceCount>& faces();

inline const Face& face(int index) {
    return faces()[static_cast<std::size_t>(index)];
}

// The face of a PostScript name, -1 when it is not one of the twelve.
int indexOfName(const char* name);

} // namespace pdf::base14

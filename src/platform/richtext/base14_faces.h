#pragma once

#include <QString>
#include <array>

// The base-14 PDF faces (Courier, Helvetica, Times) and the installed faces that share their
// metrics (Liberation Mono, Sans, Serif): what both fast PDF writers need to agree on.
namespace base14 {

// The PostScript name of the base-14 face for an installed family in the given style
// ("Helvetica-BoldOblique"), or nullptr when the family is not one of the three.
const char* faceName(const QString& family, bool bold = false, bool italic = false);

// True when a base-14 face in WinAnsiEncoding draws the Windows-1252 byte: tab and the
// printable characters, not the other control characters nor the five bytes Windows-1252
// leaves undefined.
bool drawsByte(unsigned char byte);

// The advances of the 256 Windows-1252 bytes in the installed `family` at `pixelsPerEm`,
// from the face's design metrics (no hinting, no kerning), in the same unit.
std::array<double, 256> advances(const QString& family, bool bold, bool italic, double pixelsPerEm);

} // namespace base14

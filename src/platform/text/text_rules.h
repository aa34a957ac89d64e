#pragma once

#include <QString>

// The system's own rules for case and blanks, which differ from Unicode's.
namespace text {

// Upper case of the ASCII letters a to z only; accented letters and everything else stay.
QString upperAscii(const QString& value);

// Upper case of every letter Windows-1252 has in both cases: a to z, à to þ (not ÷), š, œ,
// ž and ÿ; everything else stays (ß and µ have no capital there). For text printed on a
// document; where a text is a key (a mode word, a size letter, a file name) the system
// raises a to z only (upperAscii).
QString upperWindows1252(const QString& value);

// A whole number as the platform's string-to-integer conversion reads the calling program's
// counts: an optional sign, then decimal digits, or hexadecimal ones after "$" or "0x" (any
// case), nothing else (no blanks); within the range of a 32-bit int. Throws Error
// ("'x' is not a valid integer value") otherwise, the empty text included.
int toInteger(const QString& value);

// Removes every character of code 32 or less (blanks and controls) from both ends.
QString trimControl(const QString& value);

// A text is blank when nothing is left after trimControl. The value itself is not changed.
bool isBlank(const QString& value);

// The extension of a path: its file name from the last '.' on, dot included, or the empty
// text when the file name has no dot ("logo.JPG" -> ".JPG").
QString fileExtension(const QString& path);

} // namespace text

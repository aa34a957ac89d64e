#pragma once

#include <QString>

// The system's own rules for case and blanks, which differ from Unicode's.
namespace text {

// Upper case of the ASCII letters a to z only; accented letters and everything else stay.
QString upperAscii(const QString& value);

// Removes every character of code 32 or less (blanks and controls) from both ends.
QString trimControl(const QString& value);

// A text is blank when nothing is left after trimControl. The value itself is not changed.
bool isBlank(const QString& value);

// The extension of a path: its file name from the last '.' on, dot included, or the empty
// text when the file name has no dot ("logo.JPG" -> ".JPG").
QString fileExtension(const QString& path);

} // namespace text

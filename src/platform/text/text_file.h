#pragma once

#include <QString>
#include <QStringList>

// Text files as the calling program writes and reads them: Windows-1252, CR LF.
namespace text_file {

enum class Mode { Rewrite, Append };

// Writes each line followed by CR LF. Throws Error with the system's error text when the
// file cannot be written.
// - Rewrite: the file is replaced whole through a ReplacingFile (platform/system): a reader
//   polling it finds the old content or the new, whole, never an empty or partly written
//   file; a symbolic link is followed, and a path that is not a regular file is refused.
// - Append: each line (with its CR LF) is added at the end with one write call, so lines
//   of two writers never mix; the file is created when missing.
void writeLines(const QString& path, const QStringList& lines, Mode mode = Mode::Rewrite);

// The whole file decoded from Windows-1252. Throws when it cannot be opened.
QString read(const QString& path);

} // namespace text_file

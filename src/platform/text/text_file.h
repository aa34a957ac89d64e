#pragma once

#include <QString>
#include <QStringList>

// Text files as the calling program writes and reads them: Windows-1252, CR LF.
namespace text_file {

enum class Mode { Rewrite, Append };

// Writes each line followed by CR LF. Rewrite empties or creates the file first.
// Throws Error with the system's error text when the file cannot be written.
void writeLines(const QString& path, const QStringList& lines, Mode mode = Mode::Rewrite);

// The whole file decoded from Windows-1252. Throws when it cannot be opened.
QString read(const QString& path);

} // namespace text_file

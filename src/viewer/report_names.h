#pragma once

#include <QDateTime>
#include <QString>

// Names the viewer derives from the path of the report file as the calling program wrote
// it (".\rel\vendas.txt", "c:\rel\vendas.txt", or a path with '/'). The file name is what
// follows the last '\', '/' or ':'; upper case turns only the letters a to z.
namespace report_names {

// The fixed text of the vendor that the viewer's window and ribbon carry.
inline constexpr char16_t vendorBanner[] = u"Tavrin Sistemas - www.tavrin.com.br - (11) 3456-7890";

// The file name part of `path` (everything after its last '\', '/' or ':').
QString fileName(const QString& path);
// The folder part of `path`: everything up to and including its last '\', '/' or ':';
// empty for a bare file name.
QString folder(const QString& path);
// The extension: from the last '.' of the file name on, dot included; empty when the file
// name has no dot.
QString extension(const QString& path);
// True when the extension is ".pdf" in any letter case.
bool isPdf(const QString& path);

// The window's caption once a report is loaded: the banner, "  --  ( ", the file name in
// upper case and " )".
QString caption(const QString& path);

// The base name: the file name in upper case, cut at its first '.' with the field
// extraction rules (an empty part before a dot does not count): vendas.2018.txt gives
// VENDAS; a name without a dot stays whole.
QString baseName(const QString& path);

// Where the conversion writes the PDF, as a Windows path: the folder part and the base name,
// upper-cased, and ".PDF" (c:\rel\Vendas.jan.txt gives C:\REL\VENDAS.PDF). Names differ in
// letter case only for the calling program's file system: resolveWindowsPath finds the
// folder and an existing file whatever their case here.
QString conversionDestination(const QString& path);

// A file's last-write time as the status bar shows it: rounded down to an even second, then
// the short date, a blank and the time with seconds in the format of the default locale;
// the time is left out when it is exactly midnight.
QString fileDateText(const QDateTime& lastWrite);

} // namespace report_names

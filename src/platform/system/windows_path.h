#pragma once

#include <QChar>
#include <QString>

// Paths handed over by the calling program (INI values, command-line arguments) are Windows
// paths: ".\dados\orcam.ini", "C:\Sistema\dav\ORC1.PDF". They are turned into paths of this
// file system here, once, where they enter the tool. The tool's own fixed paths
// ("dados/orcam.ini", the layouts, "dav/") are '/' paths relative to the current directory
// and are looked up here too, so that their letter case is matched as the caller's is
// (`DADOS\ORCAM.INI` is the file ".\dados\orcam.ini" names on Windows).

// The folder that holds the drive-letter mapping, Wine's way: "$WINEPREFIX/dosdevices",
// with ~/.wine when WINEPREFIX is unset or empty.
QString dosDevicesFolder();

// Where drive `letter` is mapped: "<dosDevices>/<letter in lower case>:", a link to the
// drive's folder (or nothing when the drive does not exist).
QString driveMapping(QChar letter, const QString& dosDevices);

// The path of this file system that a Windows program would reach with `path`:
// - '\' and '/' both separate components; empty and "." components are dropped; ".."
//   removes the component before it, and never climbs above a drive's (or the root's)
//   top: "C:\..\x" is "C:\x";
// - "X:\..." (and "X:..." with no separator) starts at the drive's mapping
//   (driveMapping), whether it exists or not: an unmapped drive gives a path that names no
//   file, never one in the current directory;
// - "\\server\share\..." (and "\\?\UNC\...") starts at "<dosDevices>/unc", as in Wine;
//   "\\?\X:\..." and "\\.\X:\..." are the drive path; "\..." starts at the root '/';
// - anything else is relative to the current directory and stays relative;
// - each component is the name that exists in the folder reached so far: the exact name
//   when it exists, otherwise the first entry (in name order) that equals it regardless
//   of letter case; a component that matches nothing is kept as given, and so are all
//   after it, so the result still names where the file would be created;
// - a trailing separator is kept ("dav\" gives "dav/").
// The empty text gives the empty text. Never throws; reads folders, writes nothing.
QString resolveWindowsPath(const QString& path, const QString& dosDevices);
// The same with dosDevicesFolder().
QString resolveWindowsPath(const QString& path);

// The last component of a Windows path as written, without resolving anything:
// "C:\dav\ORC1.pdf" and "dav/ORC1.pdf" give "ORC1.pdf"; "C:x.pdf" gives "x.pdf"; a path
// that ends with a separator gives the empty text.
QString windowsFileName(const QString& path);

// A path the tool builds itself relative to the current directory ("dav/x.pdf"), written as
// the calling program would write it: ".\dav\x.pdf". Messages name files this way, never by
// the folder a path was resolved to.
QString windowsSpelling(const QString& relativePath);

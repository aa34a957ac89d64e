#pragma once

#include <QString>

// Where the modem's port name from the calling program leads on this system.
namespace port_name {

// - A name that names an existing file (/dev/ttyUSB0, a pseudo-terminal, a link) is used
//   as it is.
// - A Windows port name COMn (any letter case, n from 1, also written \\.\COMn) leads
//   where the Wine-style mapping "<dosDevices>/comn" points, as the drive letters do,
//   and without such a mapping to /dev/ttyS(n-1), the port Windows numbers n.
// - Anything else is used as it is (opening it then fails with its own reason).
// `dosDevices`: "$WINEPREFIX/dosdevices" (default ~/.wine/dosdevices) when empty.
QString resolve(const QString& name, const QString& dosDevices = {});

} // namespace port_name

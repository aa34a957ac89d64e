#pragma once

#include <QString>

// The type of a Windows drive root ("C:\"), answered here from a Wine-style mapping:
// a drive letter exists where "<dosdevices>/<letter in lower case>:" links to a folder.
// The folder is classified by the mount that holds it (a mount with no device number of
// its own, as btrfs has, by the block device that is its source).
namespace drive_type {

// The answers of the Windows drive-type query, by their numbers.
enum class Kind : int {
    Unknown = 0,   // type cannot be determined
    NoRootDir = 1, // no such root directory
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// Where the mapping and the mount tables are read; tests point these at fixtures.
struct Sources {
    QString dosDevices; // dosDevicesFolder() of windows_path.h
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysDevBlock = QStringLiteral("/sys/dev/block");
    QString sysClassBlock = QStringLiteral("/sys/class/block"); // block devices by name

    static Sources fromEnvironment();
};

// `root` must be one letter followed by ":\"; anything else names no drive.
Kind query(const QString& root, const Sources& sources = Sources::fromEnvironment());

// The classification of a mount by its file-system type and device (major:minor).
Kind classifyMount(const QString& fsType, const QString& majorMinor, const QString& sysDevBlock);

} // namespace drive_type

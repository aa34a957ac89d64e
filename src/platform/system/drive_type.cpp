#include "platform/system/drive_type.h"

#include "platform/system/windows_path.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace drive_type {

namespace {

struct Mount {
    QString point;
    QString fsType;
    QString majorMinor;
    QString source;
};

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes as octal.
QString unescapeOctal(const QString& field) {
    QString result;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result += QChar(code);
                i += 3;
                continue;
            }
        }
        result += field.at(i);
    }
    return result;
}

QList<Mount> readMounts(const QString& mountInfo) {
    QFile file(mountInfo);
    QList<Mount> mounts;
    if (!file.open(QIODevice::ReadOnly)) {
        return mounts;
    }
    // id parent major:minor root mount-point options [optional...] - fstype source super
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(u"-"_s);
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size()) {
            continue;
        }
        mounts.append(
            Mount{unescapeOctal(fields.at(4)), fields.at(dash + 1), fields.at(2),
                  dash + 2 < fields.size() ? unescapeOctal(fields.at(dash + 2)) : QString()});
    }
    return mounts;
}

bool contains(const QString& mountPoint, const QString& path) {
    if (mountPoint == u"/"_s) {
        return true;
    }
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

bool isNetworkFileSystem(const QString& fsType) {
    static const QStringList network = {u"nfs"_s,           u"nfs4"_s,        u"cifs"_s,
                                        u"smb3"_s,          u"smbfs"_s,       u"9p"_s,
                                        u"afs"_s,           u"ceph"_s,        u"glusterfs"_s,
                                        u"fuse.sshfs"_s,    u"fuse.rclone"_s, u"fuse.s3fs"_s,
                                        u"fuse.davfs"_s,    u"davfs"_s,       u"fuse.glusterfs"_s,
                                        u"fuse.curlftpfs"_s};
    return network.contains(fsType);
}

QString readTrimmed(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed()
                                          : QString();
}

// The device number of a mount. File systems such as btrfs report an anonymous number
// (major 0) while a block device named by the mount's source holds them: that device is
// the one to classify.
QString deviceOf(const Mount& mount, const QString& sysClassBlock) {
    if (!mount.majorMinor.startsWith(u"0:"_s) || !mount.source.startsWith(u"/dev/"_s)) {
        return mount.majorMinor;
    }
    const QFileInfo source(mount.source);
    const QString name =
        source.exists() ? QFileInfo(source.canonicalFilePath()).fileName() : source.fileName();
    const QString number = readTrimmed(sysClassBlock + u'/' + name + u"/dev"_s);
    return number.isEmpty() ? mount.majorMinor : number;
}

} // namespace

Sources Sources::fromEnvironment() {
    Sources sources;
    sources.dosDevices = dosDevicesFolder();
    return sources;
}

Kind classifyMount(const QString& fsType, const QString& majorMinor, const QString& sysDevBlock) {
    if (isNetworkFileSystem(fsType)) {
        return Kind::Remote;
    }
    if (fsType == u"iso9660"_s || fsType == u"udf"_s) {
        return Kind::CdRom;
    }
    if (fsType == u"tmpfs"_s || fsType == u"ramfs"_s) {
        return Kind::RamDisk;
    }
    if (majorMinor.isEmpty() || majorMinor.startsWith(u"0:"_s)) {
        return Kind::Unknown; // no block device behind it (overlay, proc, fuse...)
    }
    const QString entry = sysDevBlock + u'/' + majorMinor;
    if (!QFileInfo::exists(entry)) {
        return Kind::Unknown;
    }
    const QString device = QFileInfo(entry).canonicalFilePath();
    // A partition says nothing of removal itself: its disk, one level up, does.
    const QString disk =
        QFileInfo::exists(entry + u"/partition"_s) ? QFileInfo(device).path() : device;
    if (readTrimmed(disk + u"/removable"_s) == u"1"_s || device.contains(u"/usb"_s)) {
        return Kind::Removable;
    }
    return Kind::Fixed;
}

Kind query(const QString& root, const Sources& sources) {
    static const QRegularExpression driveRoot(u"^[A-Za-z]:\\\\$"_s);
    if (!driveRoot.match(root).hasMatch()) {
        return Kind::NoRootDir;
    }
    const QFileInfo target(driveMapping(root.at(0), sources.dosDevices));
    if (!target.exists() || !target.isDir()) {
        return Kind::NoRootDir;
    }
    const QString folder = target.canonicalFilePath();
    const Mount* best = nullptr;
    const QList<Mount> mounts = readMounts(sources.mountInfo);
    for (const Mount& mount : mounts) {
        // Later mounts on the same point hide earlier ones, so ties go to the later.
        if (contains(mount.point, folder) &&
            (best == nullptr || mount.point.size() >= best->point.size())) {
            best = &mount;
        }
    }
    if (best == nullptr) {
        return Kind::Unknown;
    }
    return classifyMount(best->fsType, deviceOf(*best, sources.sysClassBlock), sources.sysDevBlock);
}

} // namespace drive_type

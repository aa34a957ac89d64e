/*
 * Tests how drive_type sorts Linux mounts into drive kinds and maps drive letters to mounts.
 * SysBlock fakes the sysfs block tree, where dev/block links device numbers to device folders
 * holding removable and partition flags. DriveMapping adds a dosdevices folder of letter links and
 * a mountinfo table, passed in through drive_type::Sources. A letter's folder is classified by the
 * longest mount point holding it, using that mount's file system type and device. The last test
 * runs the real query against /dev/shm.
 */
#include "platform/system/drive_type.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using drive_type::Kind;

namespace {

// A small /sys/dev/block: "8:0" a fixed disk with partition "8:1", "8:16" a removable
// disk with partition "8:17", "8:32" a disk behind a USB bridge.
class SysBlock {
public:
    // sdb is flagged removable with 1, while sda and sdc are flagged 0; sdc lies under a usb1
    // folder.
    SysBlock() {
        disk(u"devices/pci0/ata1/block/sda"_s, "0\n", u"8:0"_s);
        partition(u"devices/pci0/ata1/block/sda"_s, u"sda1"_s, u"8:1"_s);
        disk(u"devices/pci0/mmc0/block/sdb"_s, "1\n", u"8:16"_s);
        partition(u"devices/pci0/mmc0/block/sdb"_s, u"sdb1"_s, u"8:17"_s);
        disk(u"devices/pci0/usb1/1-1/host6/block/sdc"_s, "0\n", u"8:32"_s);
    }
    QString path() const { return folder_.file(u"dev/block"_s); }
    // Block devices by name, each with its device number.
    QString classPath() const { return folder_.file(u"class/block"_s); }

private:
    // The removable file holds the flag as given, and the device number is linked to the device
    // folder.
    void disk(const QString& device, const QByteArray& removable, const QString& number) {
        folder_.write(device + u"/removable"_s, removable);
        link(device, number);
    }
    // Partitions live inside their disk's folder, and the cases expect a partition to take its
    // disk's kind; the class/block entry gives the partition's number by name.
    void partition(const QString& diskDevice, const QString& name, const QString& number) {
        const QString device = diskDevice + u'/' + name;
        folder_.write(device + u"/partition"_s, "1\n");
        folder_.write(u"class/block/"_s + name + u"/dev"_s, number.toLatin1() + '\n');
        link(device, number);
    }
    void link(const QString& device, const QString& number) {
        QDir().mkpath(folder_.file(u"dev/block"_s));
        QFile::link(folder_.file(device), folder_.file(u"dev/block/"_s + number));
    }
    TempFolder folder_;
};

struct Case {
    const char16_t* fsType;
    const char16_t* device;
    Kind expected;
};

} // namespace

TEST(DriveType, MountsAreClassifiedByFileSystemAndDevice) {
    const SysBlock sys;
    // Network file system types are Remote whatever the device, iso9660 and udf are CdRom, and
    // tmpfs and ramfs are RamDisk. Block devices go by the fake tree: sda and its partition are
    // Fixed, sdb and its partition are Removable by flag, and sdc is Removable behind USB despite
    // flag 0. A number absent from the tree (9:9) or an unlisted type is Unknown.
    const Case cases[] = {
        {u"nfs", u"0:50", Kind::Remote},          {u"nfs4", u"0:50", Kind::Remote},
        {u"cifs", u"0:50", Kind::Remote},         {u"smb3", u"0:50", Kind::Remote},
        {u"fuse.sshfs", u"0:50", Kind::Remote},   {u"9p", u"0:50", Kind::Remote},
        {u"iso9660", u"11:0", Kind::CdRom},       {u"udf", u"11:0", Kind::CdRom},
        {u"tmpfs", u"0:24", Kind::RamDisk},       {u"ramfs", u"0:24", Kind::RamDisk},
        {u"ext4", u"8:0", Kind::Fixed},           {u"ext4", u"8:1", Kind::Fixed},
        {u"vfat", u"8:16", Kind::Removable},      {u"vfat", u"8:17", Kind::Removable},
        {u"ext4", u"8:32", Kind::Removable},      {u"overlay", u"0:45", Kind::Unknown},
        {u"fuse.portal", u"0:60", Kind::Unknown}, {u"ext4", u"9:9", Kind::Unknown},
    };
    for (const Case& c : cases) {
        // Names each case in the failure output.
        SCOPED_TRACE(QString(QString::fromUtf16(c.fsType) + u' ' + QString::fromUtf16(c.device))
                         .toStdString());
        EXPECT_EQ(drive_type::classifyMount(QString::fromUtf16(c.fsType),
                                            QString::fromUtf16(c.device), sys.path()),
                  c.expected);
    }
}

class DriveMapping : public ::testing::Test {
protected:
    void SetUp() override {
        sources_.dosDevices = prefix_.file(u"dosdevices"_s);
        QDir().mkpath(sources_.dosDevices);
        sources_.sysDevBlock = sys_.path();
        sources_.sysClassBlock = sys_.classPath();
        // The drives' folders, under mount points of the fixture table below.
        QDir().mkpath(prefix_.file(u"mnt/net/share"_s));
        QDir().mkpath(prefix_.file(u"mnt/network/x"_s));
        QDir().mkpath(prefix_.file(u"mnt/my disk"_s));
        QDir().mkpath(prefix_.file(u"mnt/btr/home"_s));
        QDir().mkpath(prefix_.file(u"mnt/tmp"_s));
        map(u"n"_s, u"mnt/net/share"_s);
        map(u"w"_s, u"mnt/network/x"_s);
        map(u"d"_s, u"mnt/my disk"_s);
        map(u"b"_s, u"mnt/btr/home"_s);
        map(u"t"_s, u"mnt/tmp"_s);
        // g: points at a path that does not exist, making a broken link.
        QFile::link(prefix_.file(u"gone"_s), sources_.dosDevices + u"/g:"_s);

        // Mount points in the table are built from the prefix's canonical path, with blanks
        // escaped as \040 as mountinfo writes them.
        const QString root = QDir(prefix_.path()).canonicalPath();
        QByteArray escapedRoot = root.toUtf8();
        escapedRoot.replace(" ", "\\040");
        // Each line follows the mountinfo layout: mount id, parent id, major:minor device, root,
        // mount point, options, a dash, then the file system type and source. The root mount uses
        // 8:1, a partition of the fixed disk.
        const QByteArray table = "28 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "40 28 0:50 / " +
                                 escapedRoot +
                                 "/mnt/net rw - nfs4 srv:/ rw\n"
                                 "41 28 8:16 / " +
                                 escapedRoot + "/mnt/my\\040disk rw - vfat /dev/sdb rw\n" +
                                 // btrfs reports an anonymous device; its source is sdb1.
                                 "42 28 0:77 / " + escapedRoot +
                                 "/mnt/btr rw - btrfs /dev/sdb1 rw\n"
                                 "43 28 0:78 / " +
                                 escapedRoot + "/mnt/tmp rw - tmpfs tmpfs rw\n";
        sources_.mountInfo = prefix_.write(u"mountinfo"_s, table);
    }
    void map(const QString& letter, const QString& folder) {
        // A letter is a symbolic link named like "n:" in dosdevices, pointing at the drive's
        // folder.
        QFile::link(prefix_.file(folder), sources_.dosDevices + u'/' + letter + u':');
    }

    TempFolder prefix_;
    SysBlock sys_;
    drive_type::Sources sources_;
};

TEST_F(DriveMapping, ALetterIsClassifiedByTheLongestMountHoldingItsFolder) {
    EXPECT_EQ(drive_type::query(u"N:\\"_s, sources_), Kind::Remote);
    // Letters match regardless of case.
    EXPECT_EQ(drive_type::query(u"n:\\"_s, sources_), Kind::Remote);
    // "/mnt/net" is no prefix of "/mnt/network": the root file system holds it.
    EXPECT_EQ(drive_type::query(u"W:\\"_s, sources_), Kind::Fixed);
    // Mount points with blanks are written escaped in the table.
    EXPECT_EQ(drive_type::query(u"D:\\"_s, sources_), Kind::Removable);
    // A file system without a device number of its own goes by its source device.
    EXPECT_EQ(drive_type::query(u"B:\\"_s, sources_), Kind::Removable);
    // /mnt/tmp is tmpfs, so it is RamDisk whatever its device number.
    EXPECT_EQ(drive_type::query(u"T:\\"_s, sources_), Kind::RamDisk);
}

TEST_F(DriveMapping, UnmappedLettersBrokenLinksAndOtherRootsNameNoDrive) {
    for (const QString& root :
         {u"Z:\\"_s, u"G:\\"_s, u"C::\\"_s, u"cc:\\"_s, u":\\"_s, u" n:\\"_s, u"N:"_s}) {
        SCOPED_TRACE(root.toStdString());
        // Z has no link and G's link is broken; the other roots are not one letter followed by a
        // colon and a backslash, including the one with a leading blank and the one with no
        // backslash.
        EXPECT_EQ(drive_type::query(root, sources_), Kind::NoRootDir);
    }
}

TEST(DriveTypeOnThisMachine, ATmpfsFolderIsARamDisk) {
    QProcess findmnt;
    // findmnt prints only the file system type of /dev/shm, without a heading.
    findmnt.start(u"findmnt"_s, {u"-n"_s, u"-o"_s, u"FSTYPE"_s, u"/dev/shm"_s});
    if (!findmnt.waitForFinished(5000) ||
        !QString::fromUtf8(findmnt.readAllStandardOutput()).split(u'\n').contains(u"tmpfs"_s)) {
        // The test is skipped, not failed, where /dev/shm is not a tmpfs mount.
        GTEST_SKIP() << "/dev/shm is not a tmpfs mount here";
    }
    TempFolder prefix;
    QDir().mkpath(prefix.file(u"dosdevices"_s));
    QFile::link(u"/dev/shm"_s, prefix.file(u"dosdevices/r:"_s));
    ScopedEnvironment environment;
    // The one-argument query runs with WINEPREFIX set to this prefix, whose r: link leads to
    // /dev/shm.
    environment.set("WINEPREFIX", prefix.path().toLocal8Bit());
    EXPECT_EQ(drive_type::query(u"R:\\"_s), Kind::RamDisk);
}

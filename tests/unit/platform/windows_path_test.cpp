/*
 * Tests resolveWindowsPath, which maps a Windows path onto the host file system through a
 * dosdevices folder of drive links, matching each component to an existing name regardless of
 * case, and tests windowsFileName. The fixture links c: to a cdrive folder with mixed-case names
 * and fills the working folder from RunFolders. Relative Windows paths resolve against that folder
 * and stay relative. Drive paths become paths under dosdevices whether or not the drive exists.
 */
#include "platform/system/windows_path.h"

#include "support/run_folders.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drive C: mapped to a folder with names in mixed case, drive D: not mapped, and a working
// folder (the current directory) as the calling program leaves it.
class WindowsPath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dosDevices()));
        // Only c: is linked, so D: stays unmapped.
        ASSERT_TRUE(QFile::link(drive_.file(u"cdrive"_s), dosDevices() + u"/c:"_s));
        drive_.write(u"cdrive/Sistema/dav/ORC1.PDF"_s, "pdf");
        // Logo.jpg and logo.jpg differ only in case, which lets the tests check the exact-match
        // and name-order rules.
        drive_.write(u"cdrive/Sistema/Logo.jpg"_s, "upper");
        drive_.write(u"cdrive/Sistema/logo.jpg"_s, "lower");
        folders_.work.write(u"DAV/Orc1.pdf"_s, "pdf");
        folders_.work.write(u"dados/email.ini"_s, "[EMAIL]");
    }
    QString dosDevices() const { return drive_.file(u"wine/dosdevices"_s); }
    QString c() const { return dosDevices() + u"/c:"_s; }

    TempFolder drive_;
    RunFolders folders_;
};

} // namespace

TEST_F(WindowsPath, ResolvesAsWineWould) {
    const QString cRoot = c();
    const QString unc = dosDevices() + u"/unc"_s;
    const QString tmp = drive_.path();
    // For LOGO.JPG neither name matches exactly, and "Logo.jpg" comes first because 'L' (76) sorts
    // before 'l' (108). Once "Falta" is not found, it and every later component are kept as
    // written. In a share path, ".." climbs no higher than the unc folder.
    const struct {
        const char* name;
        QString given;
        QString expected;
    } cases[] = {
        {"drive, exact names", u"C:\\Sistema\\dav\\ORC1.PDF"_s, cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"drive letter and names in other case", u"c:\\SISTEMA\\Dav\\orc1.pdf"_s,
         cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"exact name wins over another case", u"C:\\Sistema\\logo.jpg"_s,
         cRoot + u"/Sistema/logo.jpg"_s},
        {"first in name order when none is exact", u"C:\\Sistema\\LOGO.JPG"_s,
         cRoot + u"/Sistema/Logo.jpg"_s},
        {"missing folder keeps the rest as given", u"C:\\sistema\\Falta\\DAV\\novo.pdf"_s,
         cRoot + u"/Sistema/Falta/DAV/novo.pdf"_s},
        {"forward slashes", u"C:/Sistema/DAV/orc1.pdf"_s, cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"drive without separator", u"C:Sistema\\dav\\orc1.pdf"_s,
         cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"drive alone", u"c:"_s, cRoot},
        {"unmapped drive never falls back to the current folder", u"D:\\dados\\email.ini"_s,
         dosDevices() + u"/d:/dados/email.ini"_s},
        {"dot-dot stops at the drive's top", u"C:\\..\\..\\Sistema\\.\\dav\\orc1.pdf"_s,
         cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"long-path prefix", u"\\\\?\\C:\\Sistema\\dav\\orc1.pdf"_s,
         cRoot + u"/Sistema/dav/ORC1.PDF"_s},
        {"network share", u"\\\\servidor\\pasta\\..\\..\\a.pdf"_s, unc + u"/a.pdf"_s},
        {"device name", u"\\\\.\\COM1"_s, dosDevices() + u"/COM1"_s},
        {"relative with dot prefix", u".\\DAV\\orc1.pdf"_s, u"DAV/Orc1.pdf"_s},
        {"relative in other case", u".\\dav\\ORC1.PDF"_s, u"DAV/Orc1.pdf"_s},
        {"relative without prefix", u"dados\\email.ini"_s, u"dados/email.ini"_s},
        {"doubled separators", u".\\\\dados\\\\\\EMAIL.INI"_s, u"dados/email.ini"_s},
        {"dot-dot inside a relative path", u"dados\\..\\dav\\orc1.pdf"_s, u"DAV/Orc1.pdf"_s},
        {"dot-dot above the current folder stays", u"..\\x.pdf"_s, u"../x.pdf"_s},
        {"trailing separator kept", u".\\dados\\"_s, u"dados/"_s},
        {"current folder", u".\\"_s, u"."_s},
        {"rooted path", tmp + u"/CDRIVE/sistema/DAV"_s, tmp + u"/cdrive/Sistema/dav"_s},
        {"rooted path with backslashes", QString(tmp).replace(u'/', u'\\') + u"\\Cdrive"_s,
         tmp + u"/cdrive"_s},
        {"empty", QString(), QString()},
        {"NUL inside a name", u"dados\\ema"_s + QChar(0) + u"il.ini"_s,
         u"dados/ema"_s + QChar(0) + u"il.ini"_s},
        {"blanks are part of names", u" dados\\email.ini"_s, u" dados/email.ini"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveWindowsPath(c.given, dosDevices()), c.expected);
    }
    // What was found is the file itself.
    QFile found(resolveWindowsPath(u"c:\\sistema\\LOGO.JPG"_s, dosDevices()));
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    EXPECT_EQ(found.readAll(), QByteArray("upper"));
}

TEST_F(WindowsPath, DriveMappingComesFromWinePrefix) {
    QString resolved;
    {
        ScopedEnvironment environment;
        // The one-argument call derives the dosdevices folder from WINEPREFIX, set here only
        // inside this block.
        environment.set("WINEPREFIX", drive_.file(u"wine"_s).toLocal8Bit());
        resolved = resolveWindowsPath(u"C:\\SISTEMA\\DAV\\Orc1.Pdf"_s);
    }
    EXPECT_EQ(resolved, c() + u"/Sistema/dav/ORC1.PDF"_s);
    // The result is checked after the variable is restored, and names the real file.
    EXPECT_TRUE(QFileInfo(resolved).isFile());
}

TEST(WindowsFileName, IsTheLastComponentAsWritten) {
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {u"C:\\dav\\ORC1.pdf"_s, u"ORC1.pdf"_s},
        {u"dav/orc1.PDF"_s, u"orc1.PDF"_s},
        {u"C:x.pdf"_s, u"x.pdf"_s},
        {u"x.pdf"_s, u"x.pdf"_s},
        {u"C:\\dav\\"_s, QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        // The last component is taken after either separator or a drive prefix, and a trailing
        // separator gives an empty name.
        EXPECT_EQ(windowsFileName(c.given), c.expected) << c.given.toStdString();
    }
}

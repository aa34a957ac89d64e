#include "platform/modem/port_name.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PortName : public ::testing::Test {
protected:
    // com7 links to a real file and com9 to a name never written, so the tests see both a live and
    // a dangling mapping.
    void SetUp() override {
        QDir().mkpath(dosDevices());
        device_ = folder_.write(u"ttyUSB0"_s, {});
        ASSERT_TRUE(QFile::link(device_, dosDevices() + u"/com7"_s));
        ASSERT_TRUE(QFile::link(folder_.file(u"gone"_s), dosDevices() + u"/com9"_s));
    }
    QString dosDevices() const { return folder_.file(u"wine/dosdevices"_s); }
    QString resolve(const QString& name) const { return port_name::resolve(name, dosDevices()); }

    TempFolder folder_;
    QString device_;
};

TEST_F(PortName, AnExistingFileIsOpenedAsItIs) {
    EXPECT_EQ(resolve(device_), device_);
}

TEST_F(PortName, WindowsPortsGoThroughTheirMappingInAnyLetterCase) {
    const QString mapping = dosDevices() + u"/com7"_s;
    EXPECT_EQ(resolve(u"COM7"_s), mapping);
    EXPECT_EQ(resolve(u"com7"_s), mapping);
    EXPECT_EQ(resolve(u"Com7"_s), mapping);
    EXPECT_EQ(resolve(u"\\\\.\\COM7"_s), mapping);
    // A mapping that points nowhere still names the port (opening it then says why).
    EXPECT_EQ(resolve(u"COM9"_s), dosDevices() + u"/com9"_s);
}

TEST_F(PortName, UnmappedWindowsPortsAreTheSerialPortsCountedFromZero) {
    // Numbering starts at zero, so COM1 gives ttyS0 and COM12 gives ttyS11.
    EXPECT_EQ(resolve(u"COM1"_s), u"/dev/ttyS0"_s);
    EXPECT_EQ(resolve(u"com3"_s), u"/dev/ttyS2"_s);
    EXPECT_EQ(resolve(u"\\\\.\\COM12"_s), u"/dev/ttyS11"_s);
}

TEST_F(PortName, OtherNamesStayAsTheyAre) {
    // COM0 and COM07 are not treated as ports, and surrounding blanks are not trimmed.
    for (const QString& name : {u"COM0"_s, u"COM07"_s, u"COM"_s, u"COMX"_s, u" COM7"_s, u"COM7 "_s,
                                u"LPT1"_s, u"/dev/nothing-here"_s}) {
        EXPECT_EQ(resolve(name), name) << name.toStdString();
    }
}

TEST_F(PortName, TheMappingFolderComesFromTheWinePrefix) {
    ScopedEnvironment environment;
    // Without a folder argument, resolve looks in the dosdevices folder under WINEPREFIX.
    environment.set("WINEPREFIX", folder_.file(u"wine"_s).toLocal8Bit());
    EXPECT_EQ(port_name::resolve(u"COM7"_s), dosDevices() + u"/com7"_s);
}

} // namespace

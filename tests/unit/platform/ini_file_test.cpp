#include "platform/ini/ini_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One file for the lookup table below. Windows-1252 bytes, CR LF and LF line ends mixed.
QByteArray profileBytes() {
    QByteArray bytes = "; a comment line\r\n"
                       "orphan=before any section\r\n"
                       "[Email]\r\n"
                       "From = loja@exemplo.com.br \r\n"
                       "from=second wins never\r\n"
                       "Quoted=\"  kept inside  \"\r\n"
                       "Single='x'\n"
                       "Mismatched=\"x'\n"
                       "OneQuote=\"\n"
                       "Tabs=\t tabbed\t\n"
                       "\vVTab\v=\v'v'\v\n"
                       ";Hidden=1\n"
                       "  Spaced Key  =v\n"
                       "Empty=\n"
                       "Accented=a\xE7\xE3o \x80\r\n"
                       "Equals=a=b\r\n"
                       "\r\n"
                       "[ nada ]\r\n"
                       "; only a comment\r\n"
                       "[EMAIL]\r\n"
                       "Later=in a second section of the same name\r\n"
                       "[Long]\r\n"
                       "value=";
    bytes += QByteArray(3000, 'x');
    bytes += "\r\n";
    return bytes;
}

struct Lookup {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

} // namespace

class IniFileRules : public ::testing::Test {
protected:
    void SetUp() override { path_ = folder_.write(u"t.ini"_s, profileBytes()); }
    TempFolder folder_;
    QString path_;
};

TEST_F(IniFileRules, ReadsValuesByTheProfileRules) {
    const IniFile ini(path_);
    const Lookup cases[] = {
        {u"email", u"FROM", u"loja@exemplo.com.br"}, // names ignore case; value trimmed
        {u"Email", u"Quoted", u"  kept inside  "},   // one quote pair removed, inside kept
        {u"Email", u"Single", u"x"},
        {u"Email", u"Mismatched", u"\"x'"},
        {u"Email", u"OneQuote", u"\""},
        {u"Email", u"Tabs", u"tabbed"},
        {u"Email", u"VTab", u"v"},                        // vertical tabs count as blanks
        {u"  Email ", u" from ", u"loja@exemplo.com.br"}, // names asked for lose blanks
        {u"\tEmail", u"from", u"default"},                // but not tabs
        {u"Email", u"Hidden", u"default"},                // comment line
        {u"Email", u";Hidden", u"default"},
        {u"Email", u"Spaced Key", u"v"},
        {u"Email", u"Empty", u""},
        {u"Email", u"Accented", u"ação €"}, // Windows-1252
        {u"Email", u"Equals", u"a=b"},
        {u"Email", u"Missing", u"default"},
        {u"Nada", u"x", u"default"},
        {u"", u"orphan", u"default"},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(
            ini.readString(QString::fromUtf16(c.section), QString::fromUtf16(c.key), u"default"_s),
            QString::fromUtf16(c.expected));
    }
}

TEST_F(IniFileRules, TheFirstSectionOfANameIsTheOnlyOneRead) {
    const IniFile ini(path_);
    EXPECT_EQ(ini.readString(u"EMAIL"_s, u"Later"_s, u"none"_s), u"none"_s);
}

TEST_F(IniFileRules, ValuesAreCutAt2047Characters) {
    const IniFile ini(path_);
    EXPECT_EQ(ini.readString(u"long"_s, u"value"_s), QString(2047, u'x'));
}

TEST_F(IniFileRules, ASectionExistsOnlyWhenItHoldsAKey) {
    const IniFile ini(path_);
    EXPECT_TRUE(ini.sectionExists(u"eMaIl"_s));
    EXPECT_FALSE(ini.sectionExists(u"nada"_s));
    EXPECT_FALSE(ini.sectionExists(u"absent"_s));
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
    const IniFile ini(u"/nonexistent/folder/x.ini"_s);
    EXPECT_EQ(ini.readString(u"A"_s, u"b"_s, u"d"_s), u"d"_s);
    EXPECT_FALSE(ini.sectionExists(u"A"_s));
}

TEST(IniFile, NumberedSectionsEndAtTheFirstMissingOrEmptyOne) {
    TempFolder folder;
    const IniFile ini(folder.write(u"n.ini"_s, "[doc1]\na=1\n[DOC2]\na=2\n[DOC3]\n[DOC4]\na=4\n"));
    EXPECT_EQ(ini.numberedSections(u"DOC"_s), (QStringList{u"DOC1"_s, u"DOC2"_s}));
    EXPECT_TRUE(ini.numberedSections(u"ARQ"_s).isEmpty());
}

TEST(IniFile, IntegersAreDecimalOrHexadecimalElseTheDefault) {
    TempFolder folder;
    const IniFile ini(folder.write(u"n.ini"_s, "[N]\nd= 42 \nneg=-7\nhex=0x1F\nbad=12abc\n"));
    EXPECT_EQ(ini.readInteger(u"N"_s, u"d"_s, -1), 42);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"neg"_s, -1), -7);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"hex"_s, -1), 31);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"bad"_s, -1), -1);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"missing"_s, -1), -1);
}

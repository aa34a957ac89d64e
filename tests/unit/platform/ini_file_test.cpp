/*
 * Tests the IniFile reader against one shared profile file and many small byte files: lookups by
 * section and key, trimming, quote removal, Windows-1252 text, value length, numbered sections,
 * integer parsing, NUL bytes and reading a file larger than the reader's window. The IniFileRules
 * fixture writes profileBytes into its own TempFolder before each of its tests. Each test builds
 * an IniFile from a path and calls its readers on a const object. Table rows pair an input with
 * its expected result, and SCOPED_TRACE labels each row so a failure names it. Failures are
 * checked by catching Error and inspecting its text.
 */
#include "platform/ini/ini_file.h"
#include "platform/system/error.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One file for the lookup table below. Windows-1252 bytes, CR LF and LF line ends mixed.
QByteArray profileBytes() {
    // Several lines test one rule each. The lower-case "from" line repeats From after the first
    // one, so its value must never be returned. "orphan" comes before any header. "[ nada ]" holds
    // only a comment, and "[EMAIL]" repeats the Email section under another case.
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
                       "Situa\xC7\xC3O=accented name\r\n"
                       "\r\n"
                       "[ nada ]\r\n"
                       "; only a comment\r\n"
                       "[EMAIL]\r\n"
                       "Later=in a second section of the same name\r\n"
                       "[Long]\r\n"
                       "value=";
    // At 3000 characters the value is longer than the 2047 characters ValuesAreCutAt2047Characters
    // expects back.
    bytes += QByteArray(3000, 'x');
    bytes += "\r\n";
    return bytes;
}

// One row of the lookup table: the section and key as passed to readString, and the string it must
// return when the default is "default". The fields point at UTF-16 literals and are turned into
// QString only when used.
struct Lookup {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

} // namespace

class IniFileRules : public ::testing::Test {
protected:
    // The file is written again before every test of the fixture, and path_ keeps the path that
    // write returns.
    void SetUp() override { path_ = folder_.write(u"t.ini"_s, profileBytes()); }
    TempFolder folder_;
    QString path_;
};

TEST_F(IniFileRules, ReadsValuesByTheProfileRules) {
    // One IniFile serves every row, since the lookups are made on a const object.
    const IniFile ini(path_);
    // Mismatched keeps both quote marks because the opening and closing marks differ. OneQuote
    // keeps its lone mark because one character cannot form a pair. The Hidden and ;Hidden rows
    // both miss because a line starting with ';' is skipped whole rather than read as a key named
    // ";Hidden". The empty section name cannot reach "orphan", which sits above every header.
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
        {u"Email", u"situação", u"accented name"}, // accented letters ignore case too
        {u"Email", u"Missing", u"default"},
        {u"Nada", u"x", u"default"},
        {u"", u"orphan", u"default"},
    };
    for (const Lookup& c : cases) {
        // Keys repeat across rows ("from" appears twice), so the trace names the key only as a
        // first pointer to the failing row.
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(
            ini.readString(QString::fromUtf16(c.section), QString::fromUtf16(c.key), u"default"_s),
            QString::fromUtf16(c.expected));
    }
}

TEST_F(IniFileRules, TheFirstSectionOfANameIsTheOnlyOneRead) {
    const IniFile ini(path_);
    // The second section spelled EMAIL holds Later, yet the default comes back: once a
    // case-insensitive match is found, only that first section is searched.
    EXPECT_EQ(ini.readString(u"EMAIL"_s, u"Later"_s, u"none"_s), u"none"_s);
}

TEST_F(IniFileRules, ValuesAreCutAt2047Characters) {
    const IniFile ini(path_);
    // The 3000 x characters in the file come back as their first 2047. The key exists, so the
    // default argument is left out.
    EXPECT_EQ(ini.readString(u"long"_s, u"value"_s), QString(2047, u'x'));
}

TEST_F(IniFileRules, ASectionExistsOnlyWhenItHoldsAKey) {
    const IniFile ini(path_);
    // The mixed case still matches the file's Email header.
    EXPECT_TRUE(ini.sectionExists(u"eMaIl"_s));
    // nada's header is in the file, but it holds only a comment line, so it counts as absent.
    EXPECT_FALSE(ini.sectionExists(u"nada"_s));
    EXPECT_FALSE(ini.sectionExists(u"absent"_s));
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
    // A path whose folder does not exist builds without throwing, unlike the unreadable-file case
    // further down.
    const IniFile ini(u"/nonexistent/folder/x.ini"_s);
    EXPECT_EQ(ini.readString(u"A"_s, u"b"_s, u"d"_s), u"d"_s);
    EXPECT_FALSE(ini.sectionExists(u"A"_s));
}

TEST(IniFile, NumberedSectionsEndAtTheFirstMissingOrEmptyOne) {
    TempFolder folder;
    // DOC3 has a header but no key, so numbering stops there and DOC4 is never reached even though
    // it holds a=4.
    const IniFile ini(folder.write(u"n.ini"_s, "[doc1]\na=1\n[DOC2]\na=2\n[DOC3]\n[DOC4]\na=4\n"));
    // The first entry comes back as DOC1 although the file writes [doc1], so the returned names
    // are not the file's own spelling.
    EXPECT_EQ(ini.numberedSections(u"DOC"_s), (QStringList{u"DOC1"_s, u"DOC2"_s}));
    // With no ARQ1 section the list is empty.
    EXPECT_TRUE(ini.numberedSections(u"ARQ"_s).isEmpty());
}

TEST(IniFile, IntegersAreDecimalOrHexadecimalElseTheDefault) {
    TempFolder folder;
    // The blanks around 42 are trimmed, so 42 reads. "12abc" gives the default rather than 12, so
    // the whole trimmed text must be a number. 0x1F is 1*16+15 = 31.
    const IniFile ini(folder.write(u"n.ini"_s, "[N]\nd= 42 \nneg=-7\nhex=0x1F\nbad=12abc\n"));
    EXPECT_EQ(ini.readInteger(u"N"_s, u"d"_s, -1), 42);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"neg"_s, -1), -7);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"hex"_s, -1), 31);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"bad"_s, -1), -1);
    EXPECT_EQ(ini.readInteger(u"N"_s, u"missing"_s, -1), -1);
}

namespace {

// A file's bytes, one call on it and what the call must give. `expected` is the value read
// with the default "<default>" (readString) or the numbered sections DOC1, DOC2, ... found
// (section left empty), joined by ','.
struct ProfileCase {
    // Labels the row in SCOPED_TRACE, and some labels are shared by two rows.
    const char* what;
    QByteArray file;
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
};

// N counts the literal's closing NUL, so N - 1 keeps every byte written, embedded NULs included.
// Building a QByteArray from a bare char pointer would stop at the first NUL.
template <std::size_t N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1); // NUL bytes inside count
}

QString run(const IniFile& ini, const ProfileCase& c) {
    // An empty section string selects the numbered-section mode: the key is ignored and "DOC" is
    // the fixed prefix. An empty list joins to "", so an expected "" means no DOC1 was found.
    if (*c.section == u'\0') {
        return ini.numberedSections(u"DOC"_s).join(u',');
    }
    return ini.readString(QString::fromUtf16(c.section), QString::fromUtf16(c.key), u"<default>"_s);
}

} // namespace

TEST(IniFile, ReadsFilesAsWindowsReadsThem) {
    // "lone CR inside a CR LF file" expects "Rua A": the CR ends the line, and "Bairro B" becomes
    // a line without '=' that is not a key. In the UTF-8 signature row, the signature bytes come
    // before "[DOC1]" so that line is not a header, and DOC2 alone is not a run starting at 1,
    // which gives "". In the blank-name row, DOC1's only line has no usable key, so DOC1 does not
    // exist.
    const ProfileCase cases[] = {
        // Line ends. Wine's profile.c test_GetPrivateProfileString runs its checks on this
        // content with CR LF and again with CR alone.
        {"lone CR ends lines", bytes("[section1]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r"),
         u"section1", u"name2", u"val2"},
        {"lone CR ends lines", bytes("[section1]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r"),
         u"section1", u"name4", u"a"},
        {"lone CR inside a CR LF file", bytes("[E]\r\nendereco=Rua A\rBairro B\r\n"), u"E",
         u"endereco", u"Rua A"},
        {"CR CR LF leaves no CR", bytes("[E]\r\nx=v\r\r\ny=w\r\r\n"), u"E", u"x", u"v"},
        {"LF alone, no last line end", bytes("[E]\nx=v\ny=w"), u"E", u"y", u"w"},
        {"CR-only numbered sections", bytes("[DOC1]\ra=1\r[DOC2]\ra=2\r"), u"", u"", u"DOC1,DOC2"},

        // What counts as a key. test_GetPrivateProfileString: listing section1's keys gives
        // name1, name2 and name4, not the "name3" line without '='.
        {"a line without '=' is no key",
         bytes("[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n"), u"section1",
         u"name3", u"<default>"},
        {"a section of lines without '=' does not exist",
         bytes("[DOC1]\r\na=1\r\n[DOC2]\r\nnome\r\n[DOC3]\r\na=3\r\n"), u"", u"", u"DOC1"},
        {"=value alone is no key", bytes("[DOC1]\r\na=1\r\n[DOC2]\r\n=value\r\n"), u"", u"",
         u"DOC1"},
        {"a blank name is no key", bytes("[DOC1]\r\n \t= value\r\n"), u"", u"", u""},
        {"^Z after the last section", bytes("[DOC1]\r\na=1\r\n[DOC2]\r\n\x1A"), u"", u"", u"DOC1"},
        {"NUL after the last section", bytes("[DOC1]\r\na=1\r\n[DOC2]\r\n\0"), u"", u"", u"DOC1"},
        {"NUL padding after the last section", bytes("[DOC1]\r\na=1\r\n[DOC2]\r\n\0\0\0\r\n\0"),
         u"", u"", u"DOC1"},

        // Trimming: blanks, 0x09 to 0x0D and ^Z around names and values.
        {"form feed and vertical tab", bytes("[S]\r\n\fk\v=\f v\v\r\n"), u"S", u"k", u"v"},
        {"^Z around a quoted value", bytes("[S]\r\n\x1Ak\x1A=\x1A\"q \"\x1A\r\n"), u"S", u"k",
         u"q "},
        {"^Z that ends the file", bytes("[S]\r\nk=v\x1A"), u"S", u"k", u"v"},
        {"other controls stay", bytes("[S]\r\nk=\x01v\x1B\r\n"), u"S", u"k", u"\x01v\x1B"},

        // Section headers.
        {"no ']' starts no section", bytes("[DOC1\r\nnumero=1\r\n"), u"", u"", u""},
        {"keys after a header without ']' stay in the section above",
         bytes("[S]\r\nk=1\r\n[T\r\nk2=2\r\n"), u"S", u"k2", u"2"},
        {"the name runs to the last ']'", bytes("[a]b]\r\nk=v\r\n"), u"a]b", u"k", u"v"},
        {"text after the last ']' is no part of the name", bytes("[a] note\r\nk=v\r\n"), u"a", u"k",
         u"v"},
        {"a UTF-8 signature hides the first section",
         bytes("\xEF\xBB\xBF[DOC1]\r\na=1\r\n[DOC2]\r\na=2\r\n"), u"", u"", u""},

        // NUL bytes that lose nothing: Windows stops at the NUL, and only NULs or trimmed
        // characters follow it.
        {"NUL that ends the file", bytes("[S]\r\nk=v\0"), u"S", u"k", u"v"},
        {"NULs at the end of a line", bytes("[S]\r\nk=\"v\"\0\0 \r\nj=w\r\n"), u"S", u"k", u"v"},
        {"a NUL in one value does not hide the others", bytes("[S]\r\nk=v\0w\r\nj=w\r\n"), u"S",
         u"j", u"w"},
    };
    // All rows share one file name, which is written again with that row's bytes before each
    // IniFile is built.
    const TempFolder folder;
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const IniFile ini(folder.write(u"case.ini"_s, c.file));
        // Both sides are converted to std::string so gtest prints them as text when they differ.
        EXPECT_EQ(run(ini, c).toStdString(), QString::fromUtf16(c.expected).toStdString());
    }
}

TEST(IniFile, TextAfterANulInAValueIsRefusedWhenThatValueIsRead) {
    const TempFolder folder;
    // The literal is split after \0 so the digits 3 and 4 are not read as part of one octal escape
    // with it.
    const QString path = folder.write(u"nul.ini"_s, bytes("[DOC1]\r\nnumero=12\0"
                                                          "34\r\n"));
    const IniFile ini(path);
    // The file loads and the section is found; the NUL in the value only matters once that value
    // is read.
    EXPECT_TRUE(ini.sectionExists(u"doc1"_s));
    try {
        ini.readString(u"doc1"_s, u"NUMERO"_s);
        FAIL() << "the value was read";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
        // The message shows the key and section as the caller passed them (NUMERO, doc1), not as
        // the file spells them (numero, DOC1).
        EXPECT_TRUE(error.text().contains(u"\"NUMERO\" na seção [doc1]"_s))
            << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(u"NUL"_s));
    }
}

TEST(IniFile, ANulInsideANameRefusesTheWholeFile) {
    const TempFolder folder;
    // One NUL falls inside a section header, the other inside a key name on the third line, after
    // a blank line.
    for (const QByteArray& file : {bytes("[DO\0C1]\r\na=1\r\n"), bytes("[S]\r\n\r\nke\0y=1\r\n")}) {
        const QString path = folder.write(u"nul.ini"_s, file);
        try {
            const IniFile ini(path);
            FAIL() << "the file was read";
        } catch (const Error& error) {
            // The message starts with the quoted path and then the line marker, so the fault is
            // placed within the file.
            EXPECT_TRUE(error.text().startsWith(u'"' + path + u"\", linha "_s))
                << error.text().toStdString();
        }
    }
}

TEST(IniFile, AFileThatExistsButCannotBeReadIsAnErrorWithItsReason) {
    const TempFolder folder;
    // Writing a file inside folder.ini makes folder.ini itself a directory.
    folder.write(u"folder.ini/inside"_s, "x"); // a folder where the file should be
    try {
        const IniFile ini(folder.file(u"folder.ini"_s));
        FAIL() << "a folder read as an empty file";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().startsWith(u"Não foi possível abrir o arquivo \""_s +
                                            folder.file(u"folder.ini"_s)))
            << error.text().toStdString();
        // The text ends with the system's reason for the failure, here that the path is a
        // directory.
        EXPECT_TRUE(error.text().endsWith(u"É uma pasta"_s)) << error.text().toStdString();
    }
    // A path through a file, as through a missing folder, names no file: empty, no error.
    const QString plain = folder.write(u"plain.txt"_s, "x");
    // The path runs through a regular file, so the reader treats it as a missing file rather than
    // an error.
    EXPECT_FALSE(IniFile(plain + u"/x.ini"_s).sectionExists(u"S"_s));
}

TEST(IniFile, AFileLargerThanTheReadersWindowReadsAsASmallOneInAnyOrder) {
    // The reader holds 1 MiB of a large file at a time. Here: a CR LF cut by the first
    // window's edge, lines ending every way across later edges, a line and a section larger
    // than a window, and reads forward, backward and by name.
    QByteArray file = "[FIRST]\r\nk=first\r\n;";
    // The padding makes the file 2^20 - 1 bytes long here, so the CR of the next "\r\n" is the
    // last byte of the first 1 MiB window and its LF is the first byte of the second.
    file += QByteArray((1 << 20) - 1 - file.size(), 'c');
    file += "\r\n[SECOND]\r\nk=second\r\n";
    // n % 4 picks each section's line end: n = 1 gives LF, 2 gives CR, 3 gives CR CR LF and 4
    // gives CR LF.
    const char* const lineEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
    const int count = 30000;
    // Values differ in length and letter. For example, n = 100 gives "100-" followed by 100 % 97 =
    // 3 copies of 'a' + 100 % 26 = 'w', that is "100-www".
    const auto value = [](int n) -> QString {
        return QString::number(n) + u'-' + QString(n % 97, QChar(u'a' + n % 26));
    };
    for (int n = 1; n <= count; ++n) {
        const char* end = lineEnds[n % 4];
        file += "[DOC" + QByteArray::number(n) + ']' + end + "other=x" + end +
                "k = " + value(n).toLatin1() + end;
        // At n = 15000, DOC15000 gets a 3 MiB comment line and then a 2 MiB value, so that section
        // spans more than five windows.
        if (n == count / 2) {
            file += ';' + QByteArray(3 << 20, 'c') + "\r\n"; // a line of three windows
            file += "big=" + QByteArray(2 << 20, 'b') + "\r\n";
        }
    }
    // The last section ends the file with no line end.
    file += "[LAST]\nk=last";
    const TempFolder folder;
    const IniFile ini(folder.write(u"large.ini"_s, file));

    // The lower-case prefix still finds all 30000. FIRST, SECOND and LAST do not break the
    // unbroken DOC run.
    EXPECT_EQ(ini.numberedSections(u"doc"_s).size(), count);
    for (int n = 1; n <= count; ++n) {
        // ASSERT stops at the first wrong value instead of reporting up to 30000 failures.
        ASSERT_EQ(ini.readString(u"DOC"_s + QString::number(n), u"K"_s), value(n)) << n;
    }
    // The 2 MiB value is cut to maxValueLength characters, like the short file's long value.
    EXPECT_EQ(ini.readString(u"DOC"_s + QString::number(count / 2), u"big"_s),
              QString(IniFile::maxValueLength, u'b'));
    // Stepping down by 7 from 30000 reads windows in reverse: 30000, 29993, ... down to 5.
    for (int n = count; n >= 1; n -= 7) {
        ASSERT_EQ(ini.readString(u"doc"_s + QString::number(n), u"k"_s), value(n)) << n;
    }
    EXPECT_EQ(ini.readString(u"last"_s, u"k"_s), u"last"_s);
    // FIRST and SECOND lie in the first two windows, and are read after the last window has been
    // visited.
    EXPECT_EQ(ini.readString(u"first"_s, u"k"_s), u"first"_s);
    EXPECT_EQ(ini.readString(u"second"_s, u"k"_s), u"second"_s);
}

/*
 * Tests the text helpers: upper-casing limited to ASCII and upper-casing within Windows-1252,
 * strict integer parsing, trimming and blank checks that treat every code up to 32 as removable,
 * extension extraction, and the round trip of Windows-1252's undefined bytes.
 */
#include "platform/system/error.h"
#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"

#include <climits>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextRules, UpperCaseTouchesOnlyTheLettersAToZ) {
    // Accented and other non-ASCII letters are left exactly as given.
    EXPECT_EQ(text::upperAscii(u"email ção áé ÿ ß _z1"_s), u"EMAIL çãO áé ÿ ß _Z1"_s);
}

// Printed names are raised in every letter the code page holds in both cases: the capital is
// Unicode's wherever Windows-1252 has it, and a letter without one there (ß, µ) stays.
TEST(TextRules, DocumentUpperCaseRaisesEveryWindows1252Letter) {
    int raised = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const QChar c(windows1252::character(static_cast<unsigned char>(byte)));
        const QString unicode = QString(c).toUpper();
        // Qt's upper case is kept only if it is one character that the code page can encode. ß
        // becomes "SS", which is two characters, and µ's capital is not in Windows-1252, so both
        // stay.
        const QString expected =
            unicode.size() == 1 && windows1252::canEncode(unicode) ? unicode : QString(c);
        EXPECT_EQ(text::upperWindows1252(QString(c)), expected) << "byte " << byte;
        raised += expected != QString(c) ? 1 : 0;
    }
    EXPECT_EQ(raised, 26 + 30 + 4); // a-z, à-þ without ÷, š œ ž ÿ
    EXPECT_EQ(text::upperWindows1252(u"construções irmãos araújo šœžÿ ÷ß"_s),
              u"CONSTRUÇÕES IRMÃOS ARAÚJO ŠŒŽŸ ÷ß"_s);
}

// The one conversion of the calling program's counts (itens, quantidade).
TEST(TextRules, CountsReadAsThePlatformConvertsIntegers) {
    const struct {
        QString text;
        int number;
    } good[] = {{u"3"_s, 3},
                {u"+7"_s, 7},
                {u"-2"_s, -2},
                {u"0x3"_s, 3},
                {u"0X1f"_s, 31},
                {u"$A"_s, 10},
                {u"-$10"_s, -16},
                {u"007"_s, 7},
                {u"2147483647"_s, INT_MAX},
                {u"-2147483648"_s, INT_MIN}};
    for (const auto& c : good) {
        EXPECT_EQ(text::toInteger(c.text), c.number) << c.text.toStdString();
    }
    // Blanks at either end, digit separators, doubled or mixed signs and bare prefixes are all
    // refused. "2147483648" is INT_MAX + 1, and "$100000000" is 0x100000000 = 4294967296, so both
    // overflow.
    for (const QString& bad :
         {u""_s, u" 3"_s, u"3 "_s, u"3a"_s, u"2,5"_s, u"0x"_s, u"$"_s, u"--1"_s, u"+-1"_s, u"0xg"_s,
          u"2147483648"_s, u"-2147483649"_s, u"$100000000"_s}) {
        try {
            text::toInteger(bad);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const Error& error) {
            // The message quotes the refused text exactly, the empty string included.
            EXPECT_EQ(error.text(), u"'%1' is not a valid integer value"_s.arg(bad));
        }
    }
}

TEST(TextRules, TrimRemovesEveryCodeUpTo32AtBothEndsOnly) {
    // The trailing \x20 is a space, which is trimmed with the control codes below it.
    EXPECT_EQ(text::trimControl(u"\t\r\n \x01 a b \x1F\x20"_s), u"a b"_s);
    // A no-break space (160) and other characters above 32 stay.
    EXPECT_EQ(text::trimControl(u"\u00A0x\u00A0"_s), u"\u00A0x\u00A0"_s);
    EXPECT_EQ(text::trimControl(u" \t "_s), QString());
}

TEST(TextRules, BlankMeansNothingAbove32) {
    EXPECT_TRUE(text::isBlank(QString()));
    EXPECT_TRUE(text::isBlank(u" \t\r\n\x01"_s));
    EXPECT_FALSE(text::isBlank(u"  .  "_s));
    EXPECT_FALSE(text::isBlank(u"\u00A0"_s));
}

TEST(TextRules, ExtensionIsTakenFromTheFileNameOnly) {
    EXPECT_EQ(text::fileExtension(u"dados\\logo.JPG"_s), u".JPG"_s);
    // A dot in a folder name gives no extension, whether the separator is '/' or '\'.
    EXPECT_EQ(text::fileExtension(u"./dir.d/arquivo"_s), QString());
    EXPECT_EQ(text::fileExtension(u"dir.d\\arquivo"_s), QString());
    // Only the text from the last dot is taken.
    EXPECT_EQ(text::fileExtension(u"a.tar.gz"_s), u".gz"_s);
}

TEST(Windows1252, UndefinedBytesBecomeTheirControlCodes) {
    const QByteArray bytes("\x81\x8D\x8F\x90\x9D", 5);
    // decode maps each undefined byte to the code point of the same number, and encode maps it
    // back.
    EXPECT_EQ(windows1252::decode(bytes), u"\u0081\u008D\u008F\u0090\u009D"_s);
    EXPECT_EQ(windows1252::encode(windows1252::decode(bytes)), bytes);
}

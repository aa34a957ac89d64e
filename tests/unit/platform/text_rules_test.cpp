#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextRules, UpperCaseTouchesOnlyTheLettersAToZ) {
    EXPECT_EQ(text::upperAscii(u"email ção áé ÿ ß _z1"_s), u"EMAIL çãO áé ÿ ß _Z1"_s);
}

TEST(TextRules, TrimRemovesEveryCodeUpTo32AtBothEndsOnly) {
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
    EXPECT_EQ(text::fileExtension(u"./dir.d/arquivo"_s), QString());
    EXPECT_EQ(text::fileExtension(u"dir.d\\arquivo"_s), QString());
    EXPECT_EQ(text::fileExtension(u"a.tar.gz"_s), u".gz"_s);
}

TEST(Windows1252, UndefinedBytesBecomeTheirControlCodes) {
    const QByteArray bytes("\x81\x8D\x8F\x90\x9D", 5);
    EXPECT_EQ(windows1252::decode(bytes), u"\u0081\u008D\u008F\u0090\u009D"_s);
    EXPECT_EQ(windows1252::encode(windows1252::decode(bytes)), bytes);
}

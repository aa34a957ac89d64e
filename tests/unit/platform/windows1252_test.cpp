#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Windows1252, RoundTripsTheUpperControlBlockAndLatin1) {
    const QByteArray bytes("\x80\x8A\x9F\xC7\xE3 a", 7);
    EXPECT_EQ(windows1252::decode(bytes), u"€ŠŸÇã a"_s);
    EXPECT_EQ(windows1252::encode(u"€ŠŸÇã a"_s), bytes);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(windows1252::encode(u"a\u4E2Db\u0394"_s), QByteArray("a?b?"));
    EXPECT_FALSE(windows1252::canEncode(u"\u0394"_s));
    EXPECT_TRUE(windows1252::canEncode(u"ção€"_s));
    // U+0080 is no Windows-1252 character (its byte is the euro sign); U+0081 is one of the
    // five undefined bytes, kept as its control code.
    EXPECT_FALSE(windows1252::canEncode(u"abc\u0080"_s));
    EXPECT_TRUE(windows1252::canEncode(u"abc\u0081"_s));
    EXPECT_EQ(windows1252::encode(u"abc\u0080"_s), QByteArray("abc?"));
}

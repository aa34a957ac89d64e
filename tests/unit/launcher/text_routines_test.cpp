#include "routines/text_routines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TrocarSeparadorLinha, EveryBarBecomesACarriageReturnAlone) {
    EXPECT_EQ(trocarSeparadorLinha(u"a|b||c"_s), u"a\rb\r\rc"_s);
    EXPECT_EQ(trocarSeparadorLinha(u" sem barra \n"_s), u" sem barra \n"_s);
}

namespace {

struct FieldCase {
    const char16_t* text;
    int index;
    char16_t separator;
    const char16_t* expected;
};

} // namespace

TEST(ExtrairCampo, FollowsEveryScanRule) {
    const FieldCase cases[] = {
        {u"a;;b", 1, u';', u"b"},              // empty items are not counted
        {u";a;", 0, u';', u"a"},               // nor at the start or the end
        {u" a;b", 0, u';', u"a"},              // blanks before an item are skipped
        {u"a ;b", 0, u';', u"a "},             // blanks before its end stay
        {u"a; ;b", 1, u';', u"b"},             // an item of blanks only is empty
        {u"x;\"y;z\";w", 1, u';', u"\"y;z\""}, // quoted run kept whole with its quotes
        {u"x;\"y;z\";w", 2, u';', u"w"},
        {u"ab\"c;d\"e;f", 0, u';', u"ab\"c;d\"e"}, // a run may start inside an item
        {u"\"a\r\nb\";c", 0, u';', u"\"a\r\nb\""}, // line breaks belong to a run
        {u"\"open;to the end", 0, u';', u"\"open;to the end"},
        {u"a\r\nb\rc\nd", 3, u';', u"d"}, // CR and LF end items too
        {u"a;\r\n  b", 1, u';', u"b"},    // and are skipped before an item
        {u"a|b|c", 2, u'|', u"c"},
        {u"1.2.3", 1, u'.', u"2"},
        {u"a;b", 5, u';', u""},
        {u"a;b", -1, u';', u""},
        {u"", 0, u';', u""},
        {u"   ", 0, u';', u""},
        // Only the first apostrophe goes: the second opens a run to the end of the text.
        {u"o'k;x;it's;y", 0, u';', u"ok"},
        {u"o'k;x;it's;y", 2, u';', u"it's;y"},
        {u"o'k;x;it's;y", 3, u';', u""},
        {u"'a;b'", 1, u';', u"b'"},
        // A separator above code 255 splits nothing.
        {u"a\u2022b", 0, u'\u2022', u"a\u2022b"},
    };
    for (const FieldCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(QString(text + u" #" + QString::number(c.index)).toStdString());
        EXPECT_EQ(extrairCampo(text, c.index, QChar(c.separator)), QString::fromUtf16(c.expected));
    }
}

TEST(CaracteresValidos, OnlyAsciiLettersDigitsDashDotAndUnderscore) {
    EXPECT_TRUE(caracteresValidos(QString()));
    EXPECT_TRUE(caracteresValidos(u"AZaz09-._"_s));
    for (const QString& bad : {u"a b"_s, u"ç"_s, u"a+b"_s, u"@"_s, u"a/b"_s, u"\u00E9"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(caracteresValidos(bad));
    }
}

namespace {

struct AddressCase {
    const char16_t* address;
    bool valid;
};

} // namespace

TEST(EmailValido, ChecksBothPartsOfTheAddress) {
    const AddressCase cases[] = {
        {u"loja@exemplo.com.br", true},
        {u"a@b.com", true},
        {u"a_b-c.d@xy.co", true},
        {u"a@.abcd", true},          // a dot first in the domain passes
        {u"a@abc.de", true},         // two characters after the dot
        {u"lojaexemplo.com", false}, // no "@"
        {u"@exemplo.com", false},    // nothing before it
        {u"a@b.cd", false},          // domain of four characters
        {u"a@abcd.e", false},        // one character after the only dot
        {u"a@abcdef", false},        // no dot
        {u"a b@exemplo.com", false},
        {u"a@exem plo.com", false},
        {u"jo\u00E3o@exemplo.com", false},
        {u"a+b@exemplo.com", false},
        {u"a@b@exemplo.com", false},
        {u"a@exemplo.com ", false},
        {u"", false},
    };
    for (const AddressCase& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(emailValido(address), c.valid);
    }
}

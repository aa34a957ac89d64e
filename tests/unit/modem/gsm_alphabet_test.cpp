#include "platform/modem/gsm_alphabet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* name;
    const char16_t* text;
    QByteArray bytes;
};

void PrintTo(const Case& value, std::ostream* out) {
    *out << '"' << QString::fromUtf16(value.text).toStdString() << '"';
}

class GsmAlphabet : public ::testing::TestWithParam<Case> {};

TEST_P(GsmAlphabet, EncodesOneBytePerCharacter) {
    const QString text = QString::fromUtf16(GetParam().text);
    const QByteArray encoded = gsm_alphabet::encode(text);
    EXPECT_EQ(encoded, GetParam().bytes) << encoded.toHex(' ').toStdString();
    EXPECT_EQ(encoded.size(), text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GsmAlphabet,
    ::testing::Values(
        // ASCII letters, digits and most punctuation keep their codes.
        Case{"ascii", u"Ola 123, tudo bem?", "Ola 123, tudo bem?"},
        // Characters the table holds elsewhere than ASCII does.
        Case{"relocated_characters", u"@$_", QByteArray("\x00\x02\x11", 3)},
        // Accented letters of the table keep their accents; the others lose them.
        Case{"small_accented_letters", u"Promoção até amanhã à noite",
             "Promocao at\x05 amanha \x7F noite"},
        Case{"capital_accented_letters", u"ÁÉÍÓÚÇÃÕÊÔçü",
             "A\x1FIOU\x09"
             "AOEOc~"},
        // Typographic quotes and dashes become plain ones.
        Case{"typographic_marks", u"“sim” – ‘não’", "\"sim\" - 'nao'"},
        // The extension table needs an escape byte, and "Ξ" is Ctrl-Z: never sent as such.
        Case{"extension_table", u"[{€}]^\\|~Ξ", "??????????"}, Case{"empty", u"", ""}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace

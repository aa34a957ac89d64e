/*
 * Converts a QString into GSM 7-bit codes, one byte per UTF-16 unit. A reverse table from
 * character to code is built once from the basic table. Each character is first mapped to its
 * plain form, then looked up as it is, then looked up by the first unit of its canonical
 * decomposition, and '?' stands for anything still not found.
 */
#include "platform/modem/gsm_alphabet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace gsm_alphabet {

namespace {

// The basic table, by code. 0x1B (escape to the extension table) is left out on purpose.
constexpr char16_t basicTable[128] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì', u'ò', u'Ç',  u'\n', u'Ø', u'ø', u'\r', u'Å',
    u'å', u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ', u'Σ',  u'Θ',  u'Ξ', 0,    u'Æ',  u'æ',
    u'ß', u'É', u' ', u'!', u'"', u'#', u'¤', u'%', u'&', u'\'', u'(',  u')', u'*', u'+',  u',',
    u'-', u'.', u'/', u'0', u'1', u'2', u'3', u'4', u'5', u'6',  u'7',  u'8', u'9', u':',  u';',
    u'<', u'=', u'>', u'?', u'¡', u'A', u'B', u'C', u'D', u'E',  u'F',  u'G', u'H', u'I',  u'J',
    u'K', u'L', u'M', u'N', u'O', u'P', u'Q', u'R', u'S', u'T',  u'U',  u'V', u'W', u'X',  u'Y',
    u'Z', u'Ä', u'Ö', u'Ñ', u'Ü', u'§', u'¿', u'a', u'b', u'c',  u'd',  u'e', u'f', u'g',  u'h',
    u'i', u'j', u'k', u'l', u'm', u'n', u'o', u'p', u'q', u'r',  u's',  u't', u'u', u'v',  u'w',
    u'x', u'y', u'z', u'ä', u'ö', u'ñ', u'ü', u'à',
};

// Basic-table index that the reverse table skips, so no character of the text can produce this
// byte.
constexpr char ctrlZ = 0x1A;

// Built on the first call only (function-local static); the skipped zero entry keeps the escape
// index out, so a NUL in the text ends as '?'.
const QHash<char16_t, char>& codes() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> built;
        for (int code = 0; code < 128; ++code) {
            // A "Ξ" would end the message where it stands: it is not sent as itself.
            if (basicTable[code] != 0 && code != ctrlZ) {
                built.insert(basicTable[code], static_cast<char>(code));
            }
        }
        return built;
    }();
    return table;
}

// Maps punctuation the basic table lacks onto a plain form it has; every other character passes
// through for the lookup.
char16_t plainForm(char16_t c) {
    switch (c) {
    case u'‘':
    case u'’':
    case u'´':
    case u'`':
        return u'\'';
    case u'“':
    case u'”':
        return u'"';
    case u'–':
    case u'—':
        return u'-';
    case u'\t':
        return u' ';
    default:
        return c;
    }
}

} // namespace

QByteArray encode(const QString& text) {
    QByteArray bytes;
    // One byte goes out per UTF-16 unit, so text.size() is the exact final size.
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = plainForm(ch.unicode());
        auto found = codes().constFind(c);
        if (found == codes().constEnd()) {
            // The letter without its accent, when the table has that.
            const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
            // A size of 1 means nothing split off, so the character falls to '?'; for "ã" the
            // decomposition is "a" plus a combining tilde, and 'a' is found.
            if (decomposed.size() > 1) {
                found = codes().constFind(decomposed.at(0).unicode());
            }
        }
        bytes.append(found != codes().constEnd() ? *found : '?');
    }
    return bytes;
}

} // namespace gsm_alphabet

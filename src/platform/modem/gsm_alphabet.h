#pragma once

#include <QByteArray>
#include <QString>

// The text a GSM modem in text mode expects once its character set is "GSM" (AT+CSCS): the
// GSM 7-bit default alphabet (3GPP TS 23.038), one byte per character holding the
// character's 7-bit code ('@' is 0x00, '$' 0x02, 'é' 0x05, 'à' 0x7F...).
//
// The conversion keeps one byte per character, so a text's length in characters is its
// length in the message:
// - a character of the alphabet's basic table becomes its code;
// - an accented letter that the table lacks loses its accent ("ã" -> "a", "ç" -> "c",
//   "Ê" -> "E"); the accented letters the table has keep theirs ("é", "à", "Ç", "ü"...);
// - typographic quotes and dashes become their plain forms;
// - anything else becomes '?'. That includes the characters of the alphabet's extension
//   table ('[', '{', '€', '^'...), which need an escape byte (0x1B) that modems take as
//   "cancel the message" in text mode, and "Ξ", whose code 0x1A is the Ctrl-Z that ends a
//   message.
namespace gsm_alphabet {

QByteArray encode(const QString& text);

} // namespace gsm_alphabet

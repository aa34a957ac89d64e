#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The single-byte code page of every file the calling program reads or writes.
namespace windows1252 {

// Bytes to text. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same code, as Windows does.
QString decode(QByteArrayView bytes);
inline QString decode(const QByteArray& bytes) {
    return decode(QByteArrayView(bytes));
}
// The character of one byte, as decode gives it.
char16_t character(unsigned char byte);

// The byte of one UTF-16 unit, '?' when the code page has none for it.
unsigned char byteOf(char16_t unit);

// Text to bytes, one byte per UTF-16 unit. A character that the code page cannot hold
// becomes '?'.
QByteArray encode(QStringView text);
inline QByteArray encode(const QString& text) {
    return encode(QStringView(text));
}

// True when every character of the text has a Windows-1252 byte.
bool canEncode(QStringView text);
inline bool canEncode(const QString& text) {
    return canEncode(QStringView(text));
}

} // namespace windows1252

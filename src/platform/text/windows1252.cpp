#include "platform/text/windows1252.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of every byte: one look-up a byte, no branch.
constexpr std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = (b & 0xE0) == 0x80 ? upperControlBlock[b - 0x80] : static_cast<char16_t>(b);
    }
    return table;
}();

// Most text is ASCII or Latin-1 letters, which are their own byte.
constexpr bool isOwnByte(char16_t ch) {
    return ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF);
}

// The byte of a character outside the Latin-1 range of the code page, or -1.
int upperControlByte(char16_t ch) {
    for (std::size_t i = 0; i < upperControlBlock.size(); ++i) {
        if (upperControlBlock[i] == ch) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

} // namespace

namespace windows1252 {

QString decode(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        *out++ = characters[static_cast<unsigned char>(byte)];
    }
    return text;
}

char16_t character(unsigned char byte) {
    return characters[byte];
}

unsigned char byteOf(char16_t unit) {
    if (isOwnByte(unit)) {
        return static_cast<unsigned char>(unit);
    }
    const int b = upperControlByte(unit);
    return static_cast<unsigned char>(b < 0 ? '?' : b);
}

QByteArray encode(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar ch : text) {
        *out++ = static_cast<char>(byteOf(ch.unicode()));
    }
    return bytes;
}

bool canEncode(QStringView text) {
    // ASCII text, the most common, is told apart in one pass without a branch per character.
    char16_t seen = 0;
    const char16_t* const units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        seen |= units[i];
    }
    if (seen < 0x80) {
        return true;
    }
    for (const QChar ch : text) {
        if (!isOwnByte(ch.unicode()) && upperControlByte(ch.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace windows1252

#include "platform/text/windows1252.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

QString decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    // Latin-1 gives every byte but 0x80 to 0x9F its character at once (and quickly); those
    // few are then put right.
    QString text = QString::fromLatin1(bytes);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = begin + text.size();
    for (char16_t* ch = begin; ch != end; ++ch) {
        if ((*ch & 0xFFE0) == 0x80) {
            *ch = upperControlBlock[*ch - 0x80];
        }
    }
    return text;
}

QByteArray encode(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (isOwnByte(unit)) {
            *out++ = static_cast<char>(unit);
        } else {
            const int b = upperControlByte(unit);
            *out++ = static_cast<char>(b < 0 ? '?' : b);
        }
    }
    return bytes;
}

bool canEncode(QStringView text) {
    for (const QChar ch : text) {
        if (!isOwnByte(ch.unicode()) && upperControlByte(ch.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace windows1252

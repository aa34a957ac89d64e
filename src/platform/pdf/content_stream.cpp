#include "platform/pdf/content_stream.h"

#include "platform/text/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pdf {

namespace {

constexpr double maxReal = 32767;
constexpr long long scale = 100000; // five decimals

// Bytes written as \ooo inside a string: what PDF strings and names give a meaning to, and
// everything outside printable ASCII, so that the stream stays plain ASCII text.
constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = c < 0x20 || c > 0x7E;
    }
    for (const unsigned char c : {'\\', '%', '#', '/', '(', ')', '<', '>', '[', ']', '{', '}'}) {
        table[c] = true;
    }
    return table;
}();

// "00" to "99".
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> table{};
    for (std::size_t n = 0; n < 100; ++n) {
        table[2 * n] = static_cast<char>('0' + n / 10);
        table[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return table;
}();

// Writes the two digits of `n` (below 100) at `p`; the position after them.
inline char* appendDigitPair(char* p, std::uint32_t n) {
    std::memcpy(p, &digitPairs[2 * n], 2);
    return p + 2;
}

// The most a number takes: a sign, five digits, the point and five decimals.
constexpr std::size_t maxNumberLength = 12;

// Writes `value` at `p` as ContentStream::appendNumber describes; the position after it.
// `written` receives the value as written.
char* writeNumber(char* p, double value, double& written) {
    // Rounded half away from zero. At most 32767 x 10^5 in magnitude: fits 32 bits unsigned.
    const double scaledValue = std::clamp(value, -maxReal, maxReal) * static_cast<double>(scale);
    const bool negative = scaledValue < 0;
    auto scaled = static_cast<std::uint32_t>(negative ? 0.5 - scaledValue : scaledValue + 0.5);
    const double magnitude = static_cast<double>(scaled) / static_cast<double>(scale);
    if (negative && scaled != 0) {
        *p++ = '-';
    }
    const std::uint32_t whole = scaled / static_cast<std::uint32_t>(scale);
    const std::uint32_t fraction = scaled % static_cast<std::uint32_t>(scale);
    // The whole part, at most five digits, two digits a look-up: every page writes a few
    // thousand numbers.
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        p = appendDigitPair(p, whole);
    } else if (whole < 1000) {
        *p++ = static_cast<char>('0' + whole / 100);
        p = appendDigitPair(p, whole % 100);
    } else if (whole < 10000) {
        p = appendDigitPair(p, whole / 100);
        p = appendDigitPair(p, whole % 100);
    } else {
        *p++ = static_cast<char>('0' + whole / 10000);
        p = appendDigitPair(p, whole / 100 % 100);
        p = appendDigitPair(p, whole % 100);
    }
    if (fraction != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + fraction / 10000);
        p = appendDigitPair(p, fraction / 100 % 100);
        p = appendDigitPair(p, fraction % 100);
        while (p[-1] == '0') {
            --p; // no trailing zeros; the fraction is not 0, so a digit stays
        }
    }
    written = negative ? -magnitude : magnitude;
    return p;
}

} // namespace

double ContentStream::appendNumber(std::string& out, double value) {
    char buffer[maxNumberLength];
    double written = 0;
    const char* const end = writeNumber(buffer, value, written);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return written;
}

void ContentStream::grow(std::size_t count) {
    // Doubled, so that a page's stream is copied a few times at most as it grows.
    out_.resize(std::max({out_.size() * 2, used_ + count, std::size_t{4096}}));
}

void ContentStream::number(double value) {
    double written = 0;
    char* p = writeNumber(room(maxNumberLength + 1), value, written);
    *p++ = ' ';
    advanceTo(p);
}

void ContentStream::beginText() {
    put("BT\n");
    lineX_ = 0;
    lineY_ = 0;
}

void ContentStream::setFont(const char* font, double sizePt) {
    const std::size_t length = std::strlen(font);
    char* p = room(length + 2);
    *p++ = '/';
    std::memcpy(p, font, length);
    p += length;
    *p++ = ' ';
    advanceTo(p);
    number(sizePt);
    put("Tf\n");
}

void ContentStream::setWordSpacing(double pt) {
    number(pt);
    put("Tw\n");
}

void ContentStream::moveLineTo(double x, double y) {
    // Relative to the line start as written, so that rounding never adds up along a page.
    char* p = room(2 * maxNumberLength + 5);
    double written = 0;
    p = writeNumber(p, x - lineX_, written);
    lineX_ += written;
    *p++ = ' ';
    p = writeNumber(p, y - lineY_, written);
    lineY_ += written;
    for (const char ch : {' ', 'T', 'd', '\n'}) {
        *p++ = ch;
    }
    advanceTo(p);
}

template <typename Unit, typename ToByte>
void ContentStream::showString(const Unit* units, qsizetype count, ToByte toByte) {
    if (count == 0) {
        return;
    }
    // Written in place: four bytes at most a character, and the brackets and operator.
    char* p = room(static_cast<std::size_t>(count) * 4 + 6);
    *p++ = '(';
    for (const Unit* unit = units; unit != units + count; ++unit) {
        const unsigned char c = toByte(*unit);
        if (escaped[c]) {
            *p++ = '\\';
            *p++ = static_cast<char>('0' + (c >> 6));
            *p++ = static_cast<char>('0' + ((c >> 3) & 7));
            *p++ = static_cast<char>('0' + (c & 7));
        } else {
            *p++ = static_cast<char>(c);
        }
    }
    for (const char ch : {')', ' ', 'T', 'j', '\n'}) {
        *p++ = ch;
    }
    advanceTo(p);
}

void ContentStream::showTextAt(double x, double y, QStringView text) {
    moveLineTo(x, y);
    showString(text.utf16(), text.size(), [](char16_t unit) {
        return unit < 0x80 ? static_cast<unsigned char>(unit) : windows1252::byteOf(unit);
    });
}

void ContentStream::showBytesAt(double x, double y, QByteArrayView bytes) {
    moveLineTo(x, y);
    showString(bytes.data(), bytes.size(),
               [](char byte) { return static_cast<unsigned char>(byte); });
}

void ContentStream::setFillRgb(double red, double green, double blue) {
    number(red);
    number(green);
    number(blue);
    put("rg\n");
}

void ContentStream::setStrokeRgb(double red, double green, double blue) {
    number(red);
    number(green);
    number(blue);
    put("RG\n");
}

void ContentStream::setLineWidth(double pt) {
    number(pt);
    put("w\n");
}

void ContentStream::moveTo(double x, double y) {
    number(x);
    number(y);
    put("m\n");
}

void ContentStream::lineTo(double x, double y) {
    number(x);
    number(y);
    put("l\n");
}

void ContentStream::rectangle(double x, double y, double width, double height) {
    number(x);
    number(y);
    number(width);
    number(height);
    put("re\n");
}

void ContentStream::setDash(double on, double off) {
    if (on <= 0) {
        put("[] 0 d\n");
        return;
    }
    put("[");
    number(on);
    double written = 0;
    advanceTo(writeNumber(room(maxNumberLength), off, written));
    put("] 0 d\n");
}

void ContentStream::drawImage(const char* name, double x, double y, double width, double height) {
    put("q\n");
    number(width);
    put("0 0 ");
    number(height);
    number(x);
    number(y);
    put("cm\n/");
    const std::size_t length = std::strlen(name);
    std::memcpy(room(length), name, length);
    used_ += length;
    put(" Do\nQ\n");
}

} // namespace pdf

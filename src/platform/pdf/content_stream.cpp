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

} // namespace

double ContentStream::appendNumber(std::string& out, double value) {
    // Rounded half away from zero. At most 32767 x 10^5 in magnitude: fits 32 bits unsigned.
    const double scaledValue = std::clamp(value, -maxReal, maxReal) * static_cast<double>(scale);
    const bool negative = scaledValue < 0;
    auto scaled = static_cast<std::uint32_t>(negative ? 0.5 - scaledValue : scaledValue + 0.5);
    const double magnitude = static_cast<double>(scaled) / static_cast<double>(scale);
    char buffer[16];
    char* p = buffer;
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
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    return negative ? -magnitude : magnitude;
}

void ContentStream::beginText() {
    out_ += "BT\n";
    lineX_ = 0;
    lineY_ = 0;
}

void ContentStream::setFont(const char* font, double sizePt) {
    out_ += '/';
    out_ += font;
    out_ += ' ';
    number(sizePt);
    out_ += "Tf\n";
}

void ContentStream::setWordSpacing(double pt) {
    number(pt);
    out_ += "Tw\n";
}

void ContentStream::moveLineTo(double x, double y) {
    // Relative to the line start as written, so that rounding never adds up along a page.
    lineX_ += appendNumber(out_, x - lineX_);
    out_ += ' ';
    lineY_ += appendNumber(out_, y - lineY_);
    out_ += " Td\n";
}

template <typename ByteAt> void ContentStream::showString(qsizetype count, ByteAt byteAt) {
    if (count == 0) {
        return;
    }
    // Written in place: four bytes at most a character, and the brackets and operator.
    const std::size_t start = out_.size();
    out_.resize(start + static_cast<std::size_t>(count) * 4 + 6);
    char* const begin = out_.data() + start;
    char* p = begin;
    *p++ = '(';
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned char c = byteAt(i);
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
    out_.resize(start + static_cast<std::size_t>(p - begin));
}

void ContentStream::showTextAt(double x, double y, QStringView text) {
    moveLineTo(x, y);
    showString(text.size(), [text](qsizetype i) {
        const char16_t unit = text[i].unicode();
        return unit < 0x80 ? static_cast<unsigned char>(unit) : windows1252::byteOf(unit);
    });
}

void ContentStream::showBytesAt(double x, double y, QByteArrayView bytes) {
    moveLineTo(x, y);
    showString(bytes.size(), [bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); });
}

void ContentStream::setFillRgb(double red, double green, double blue) {
    number(red);
    number(green);
    number(blue);
    out_ += "rg\n";
}

void ContentStream::setStrokeRgb(double red, double green, double blue) {
    number(red);
    number(green);
    number(blue);
    out_ += "RG\n";
}

void ContentStream::setLineWidth(double pt) {
    number(pt);
    out_ += "w\n";
}

void ContentStream::moveTo(double x, double y) {
    number(x);
    number(y);
    out_ += "m\n";
}

void ContentStream::lineTo(double x, double y) {
    number(x);
    number(y);
    out_ += "l\n";
}

void ContentStream::rectangle(double x, double y, double width, double height) {
    number(x);
    number(y);
    number(width);
    number(height);
    out_ += "re\n";
}

void ContentStream::setDash(double on, double off) {
    if (on <= 0) {
        out_ += "[] 0 d\n";
        return;
    }
    out_ += '[';
    number(on);
    appendNumber(out_, off);
    out_ += "] 0 d\n";
}

void ContentStream::drawImage(const char* name, double x, double y, double width, double height) {
    out_ += "q\n";
    number(width);
    out_ += "0 0 ";
    number(height);
    number(x);
    number(y);
    out_ += "cm\n/";
    out_ += name;
    out_ += " Do\nQ\n";
}

} // namespace pdf

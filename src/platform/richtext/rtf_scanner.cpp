#include "platform/richtext/rtf_scanner.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Bytes that end a stretch of plain text: the three RTF specials and control characters.
constexpr std::array<bool, 256> makeSpecialBytes() {
    std::array<bool, 256> special{};
    for (int i = 0; i < 0x20; ++i) {
        special[static_cast<std::size_t>(i)] = true;
    }
    special['\\'] = special['{'] = special['}'] = true;
    return special;
}
constexpr std::array<bool, 256> specialBytes = makeSpecialBytes();

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool RtfScanner::atWord() const {
    return p_ < end_ && isLetter(*p_);
}

RtfScanner::Word RtfScanner::readWord() {
    Word word;
    const char* start = p_;
    while (p_ < end_ && isLetter(*p_)) {
        ++p_;
    }
    word.name = {start, static_cast<std::size_t>(std::min<std::ptrdiff_t>(p_ - start, 33))};
    bool negative = false;
    if (p_ + 1 < end_ && *p_ == '-' && isDigit(p_[1])) {
        negative = true;
        ++p_;
    }
    long long value = 0;
    while (p_ < end_ && isDigit(*p_)) {
        word.hasParameter = true;
        if (value < INT_MAX) {
            value = value * 10 + (*p_ - '0');
        }
        ++p_;
    }
    if (p_ < end_ && *p_ == ' ') {
        ++p_;
    }
    value = std::min<long long>(value, INT_MAX);
    word.parameter = static_cast<int>(negative ? -value : value);
    return word;
}

int RtfScanner::readHexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && p_ < end_ && hexValue(*p_) >= 0) {
        value = value * 16 + hexValue(*p_++);
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

QByteArrayView RtfScanner::readText() {
    const char* start = p_;
    while (p_ < end_ && !specialBytes[static_cast<unsigned char>(*p_)]) {
        ++p_;
    }
    return {start, p_ - start};
}

void RtfScanner::skipBinary(int count) {
    const auto left = static_cast<std::size_t>(end_ - p_);
    p_ += std::min(static_cast<std::size_t>(std::max(count, 0)), left);
}

bool RtfScanner::skipGroupBody() {
    int depth = 0;
    while (p_ < end_) {
        const char c = *p_++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0) {
                return true;
            }
            --depth;
        } else if (c == '\\' && p_ < end_) {
            if (isLetter(*p_)) {
                const Word word = readWord();
                if (word.name == "bin" && word.hasParameter) {
                    skipBinary(word.parameter);
                }
            } else {
                ++p_; // an escaped brace or backslash does not count
            }
        }
    }
    return false;
}

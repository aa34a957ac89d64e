#pragma once

#include <QByteArrayView>
#include <string_view>

// Cuts RTF bytes into its tokens: the next byte, control words with their parameter, \'hh
// bytes, stretches of plain text, \bin data and whole groups to skip. Never reads past the
// end; a token cut off by the end of the input comes out as far as it goes.
class RtfScanner {
public:
    explicit RtfScanner(QByteArrayView input)
        : p_(input.data()), end_(input.data() + input.size()) {}

    bool atEnd() const { return p_ >= end_; }
    // The next byte (the input must not be at its end).
    char peek() const { return *p_; }
    void skip() { ++p_; }
    // True when the next byte starts a control word (a letter).
    bool atWord() const;

    struct Word {
        std::string_view name; // at most 33 letters: longer names are no word RTF knows
        bool hasParameter = false;
        int parameter = 0; // limited to the range of int
    };
    // A control word at the scanner (atWord()), with its parameter and the blank that may
    // end it.
    Word readWord();

    // The value of up to two hex digits (after \'); -1 when there are none.
    int readHexByte();

    // A stretch of text up to the next brace, backslash or control character (possibly empty).
    QByteArrayView readText();

    // Skips `count` bytes of \bin data (fewer when the input ends first).
    void skipBinary(int count);

    // Skips up to the brace that closes the group the scanner is in, that brace included, or
    // to the end of the input; answers false in that last case. Escaped braces and \bin data
    // do not count.
    bool skipGroupBody();

private:
    const char* p_;
    const char* end_;
};

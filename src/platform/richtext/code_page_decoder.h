#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <array>

// Decodes bytes of one Windows code page (1252, 1250, 1251, 932, ...) into text. Single-byte
// pages go through a 256-entry table; multi-byte pages (932, 936, 949, 950) through a
// decoder of the system's conversion library. An unknown page decodes as Windows-1252.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage);

    int codePage() const { return codePage_; }

    // Appends the text of `bytes` to `out`. A multi-byte character cut at the end of
    // `bytes` becomes U+FFFD.
    void decode(QByteArrayView bytes, QString& out);

    // The code page that an RTF \fcharset value stands for; 0 when the charset names no
    // code page of its own (ANSI default, symbol), so the document's code page applies.
    static int codePageOfCharset(int charset);

private:
    int codePage_;
    bool singleByte_ = true;
    std::array<char16_t, 256> table_{};
    QStringDecoder decoder_;
};

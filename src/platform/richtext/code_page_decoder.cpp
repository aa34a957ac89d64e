#include "platform/richtext/code_page_decoder.h"

#include "platform/text/windows1252.h"

#include <QByteArray>

namespace {

// The conversion library's name of a Windows code page; empty for an unknown page.
const char* encodingName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "windows-31j";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    default:
        return "";
    }
}

bool isMultiByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {
    const char* name = encodingName(codePage);
    if (*name != '\0') {
        decoder_ = QStringDecoder(name, QStringDecoder::Flag::Stateless);
    }
    if (!decoder_.isValid()) {
        codePage_ = 1252;
    }
    if (codePage_ != 1252 && isMultiByte(codePage_)) {
        singleByte_ = false;
        return;
    }
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<char>(i);
    }
    const QString text = codePage_ == 1252 ? windows1252::decode(all) : decoder_.decode(all);
    for (int i = 0; i < 256; ++i) {
        table_[static_cast<std::size_t>(i)] =
            text.size() == 256 ? text.at(i).unicode() : char16_t(i < 128 ? i : 0xFFFD);
    }
}

void CodePageDecoder::decode(QByteArrayView bytes, QString& out) {
    if (singleByte_) {
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        QChar* to = out.data() + start;
        for (const char c : bytes) {
            *to++ = QChar(table_[static_cast<unsigned char>(c)]);
        }
        return;
    }
    out.append(decoder_.decode(bytes));
}

int CodePageDecoder::codePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

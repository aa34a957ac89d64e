#include "platform/richtext/report_text_loader.h"

#include "platform/richtext/fixed_column_fit.h"
#include "platform/richtext/font_mapping.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "platform/text/windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

enum class Signature { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

Signature signatureOf(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return Signature::Utf8;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return Signature::Utf16LittleEndian;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return Signature::Utf16BigEndian;
    }
    return Signature::None;
}

QString decodeUtf16(const QByteArray& bytes, Signature signature) {
    QStringDecoder decoder(signature == Signature::Utf16LittleEndian ? QStringDecoder::Utf16LE
                                                                     : QStringDecoder::Utf16BE);
    return decoder.decode(QByteArrayView(bytes).sliced(2));
}

constexpr char printPattern[] = "\\fs4 \\fs23 "; // matched regardless of letter case
constexpr qsizetype printPatternSize = sizeof(printPattern) - 1;
constexpr char printReplacement[] = "\\uc1\\u945*";

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool printPatternAt(const char* at) {
    for (qsizetype i = 0; i < printPatternSize; ++i) {
        if (lowerAscii(at[i]) != printPattern[i]) {
            return false;
        }
    }
    return true;
}

// Half an inch at 96 dpi, the tab spacing of a rich edit.
constexpr double tabStopPixels = 48.0;

// Puts plain text into the document: one block per line, a form feed starting a new page.
void loadPlainText(const QString& text, const QFont& font, QTextDocument& document) {
    QString lines;
    lines.reserve(text.size());
    std::vector<int> pageStarts; // numbers of the lines that start a page
    int line = 0;
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    auto skipLineBreak = [&] {
        if (p < end && *p == u'\r') {
            ++p;
            if (p < end && *p == u'\n') {
                ++p;
            }
        } else if (p < end && *p == u'\n') {
            ++p;
        }
    };
    while (p < end) {
        const char16_t c = (p++)->unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && p < end && *p == u'\n') {
                ++p;
            }
            lines.append(u'\n');
            ++line;
        } else if (c == u'\f') {
            // The form feed ends its line (a line break right after it belongs to it); the next
            // line starts a page. A form feed before any text breaks nothing.
            if (!lines.isEmpty() && lines.back() != u'\n') {
                lines.append(u'\n');
                ++line;
            }
            skipLineBreak();
            if (!lines.isEmpty() && (pageStarts.empty() || pageStarts.back() != line)) {
                pageStarts.push_back(line);
            }
        } else {
            lines.append(QChar(c));
        }
    }
    // A last line break or form feed opens no empty line or page.
    if (!lines.isEmpty() && lines.back() == u'\n') {
        lines.chop(1);
        --line;
    }
    while (!pageStarts.empty() && pageStarts.back() > line) {
        pageStarts.pop_back();
    }

    document.setUndoRedoEnabled(false);
    document.setDefaultFont(font);
    document.setPlainText(lines);
    FixedColumnFit::mark(document, true);
    for (const int number : pageStarts) {
        QTextCursor cursor(document.findBlockByNumber(number));
        QTextBlockFormat format = cursor.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

} // namespace

QFont ReportTextLoader::plainTextFont(ReportCopy copy) {
    // Both copies in the monospaced face, so that the columns of a report stand as in the
    // file; the print copy keeps the window font's size.
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    // 16 and 11 pixels at 96 dpi.
    font.setPointSizeF(copy == ReportCopy::Display ? 12.0 : 8.25);
    font.setKerning(false); // as a rich edit lays text out
    return font;
}

bool ReportTextLoader::isRtf(const QByteArray& bytes) {
    switch (signatureOf(bytes)) {
    case Signature::None:
        return RtfReader::isRtf(bytes);
    case Signature::Utf8:
        return RtfReader::isRtf(QByteArrayView(bytes).sliced(3));
    default:
        return decodeUtf16(bytes.left(12), signatureOf(bytes)).startsWith(u"{\\rtf"_s);
    }
}

QByteArray ReportTextLoader::substituteForPrint(const QByteArray& bytes) {
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    QByteArray result;
    qsizetype copied = 0;
    for (qsizetype i = bytes.indexOf('\\'); i >= 0 && i + printPatternSize <= size;
         i = bytes.indexOf('\\', i)) {
        if (printPatternAt(data + i)) {
            if (result.isEmpty()) {
                result.reserve(size);
            }
            result.append(data + copied, i - copied);
            result.append(printReplacement);
            i += printPatternSize;
            copied = i;
        } else {
            ++i;
        }
    }
    if (copied == 0) {
        return bytes;
    }
    result.append(data + copied, size - copied);
    return result;
}

void ReportTextLoader::load(const QByteArray& bytes, ReportCopy copy, QTextDocument& document) {
    FixedColumnFit::mark(document, false);
    const QFont font = FontMapping::mapped(plainTextFont(copy));
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(tabStopPixels);
    document.setDefaultTextOption(option);

    // Bring every input to bytes that are either in the code page or UTF-8; the print
    // substitution then works on the bytes, and no character is lost on the way.
    QByteArray body;
    RtfLiteralBytes literal = RtfLiteralBytes::Utf8;
    switch (const Signature signature = signatureOf(bytes)) {
    case Signature::None:
        body = bytes;
        literal = RtfLiteralBytes::CodePage;
        break;
    case Signature::Utf8:
        body = bytes.sliced(3);
        break;
    default:
        body = decodeUtf16(bytes, signature).toUtf8();
        break;
    }
    if (copy == ReportCopy::Print) {
        body = substituteForPrint(body);
    }
    if (RtfReader::isRtf(body)) {
        RtfReader::read(body, document, literal);
        return;
    }
    loadPlainText(literal == RtfLiteralBytes::CodePage ? windows1252::decode(body)
                                                       : QString::fromUtf8(body),
                  font, document);
}

QByteArray ReportTextLoader::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir %1: %2"_s.arg(path, systemReason(file.errorString())));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw Error(u"Não foi possível ler %1: %2"_s.arg(path, systemReason(file.errorString())));
    }
    return bytes;
}

void ReportTextLoader::loadFile(const QString& path, ReportCopy copy, QTextDocument& document) {
    load(readFile(path), copy, document);
}

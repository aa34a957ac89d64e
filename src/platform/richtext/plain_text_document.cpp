#include "platform/richtext/plain_text_document.h"

#include "platform/text/windows1252.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

bool isMetricCompatibleFace(const QString& family) {
    return family == u"Liberation Mono"_s || family == u"Liberation Sans"_s ||
           family == u"Liberation Serif"_s;
}

bool isRegular(const QFont& font) {
    return font.weight() == QFont::Normal && !font.italic() && !font.underline() &&
           !font.strikeOut() && !font.overline() && font.pointSizeF() > 0 &&
           font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.stretch() <= 100;
}

// Paragraph formats that carry nothing but a page break.
bool isPlainBlockFormat(const QTextBlockFormat& format) {
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() != QTextFormat::PageBreakPolicy) {
            return false;
        }
    }
    return true;
}

// Tab and the characters a base-14 font has a glyph for: no other control character, and
// none of the five bytes that Windows-1252 leaves undefined.
bool hasOnlyPrintableBytes(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F ||
            b == 0x90 || b == 0x9D) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<PlainTextDocument> PlainTextDocument::from(const QTextDocument& document) {
    const QFont font = document.defaultFont();
    if (!isMetricCompatibleFace(font.family()) || !isRegular(font)) {
        return std::nullopt;
    }
    if (document.defaultTextOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere ||
        document.defaultTextOption().tabStopDistance() <= 0) {
        return std::nullopt;
    }
    PlainTextDocument plain;
    plain.font_ = font;
    // Tab stops are in pixels at 96 dpi.
    plain.tabStop_ = document.defaultTextOption().tabStopDistance() * 72.0 / 96.0;
    plain.paragraphs_.reserve(static_cast<std::size_t>(document.blockCount()));
    plain.text_.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!isPlainBlockFormat(block.blockFormat()) ||
            !block.charFormat().properties().isEmpty()) {
            return std::nullopt;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().properties().isEmpty()) {
                return std::nullopt;
            }
        }
        const QString text = block.text();
        if (!windows1252::canEncode(text)) {
            return std::nullopt;
        }
        const QByteArray bytes = windows1252::encode(text);
        if (!hasOnlyPrintableBytes(bytes)) {
            return std::nullopt;
        }
        plain.paragraphs_.push_back(Paragraph{plain.text_.size(), bytes.size(),
                                              block.blockFormat().pageBreakPolicy() ==
                                                  QTextFormat::PageBreak_AlwaysBefore});
        plain.text_.append(bytes);
    }
    return plain;
}

#include "platform/richtext/plain_text_document.h"

#include "platform/richtext/base14_faces.h"
#include "platform/text/windows1252.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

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

bool hasOnlyDrawableBytes(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return base14::drawsByte(static_cast<unsigned char>(c)); });
}

} // namespace

std::optional<PlainTextDocument> PlainTextDocument::from(const QTextDocument& document) {
    const QFont font = document.defaultFont();
    if (base14::faceName(font.family()) == nullptr || !isRegular(font)) {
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
        if (!hasOnlyDrawableBytes(bytes)) {
            return std::nullopt;
        }
        plain.paragraphs_.push_back(Paragraph{plain.text_.size(), bytes.size(),
                                              block.blockFormat().pageBreakPolicy() ==
                                                  QTextFormat::PageBreak_AlwaysBefore});
        plain.text_.append(bytes);
    }
    return plain;
}

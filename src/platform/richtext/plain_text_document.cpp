/*
 * Decides whether a rich-text document is really plain text in one regular base-14 face. If it is,
 * the text is copied into a compact form: the default font, a tab stop in points, one entry per
 * paragraph, and all the text as Windows-1252 bytes. Any format, character or face that does not
 * fit returns no value, so the caller falls back to the general layout.
 */
#include "platform/richtext/plain_text_document.h"

#include "platform/richtext/base14_faces.h"
#include "platform/text/windows1252.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

bool isRegular(const QFont& font) {
    // pointSizeF is -1 for a font sized in pixels, so such a font fails; a stretch of 0 (any
    // stretch) passes.
    return font.weight() == QFont::Normal && !font.italic() && !font.underline() &&
           !font.strikeOut() && !font.overline() && font.pointSizeF() > 0 &&
           font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.stretch() <= 100;
}

// Paragraph formats that carry nothing but a page break.
bool isPlainBlockFormat(const QTextBlockFormat& format) {
    const auto properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // A format with no properties at all passes too.
        if (it.key() != QTextFormat::PageBreakPolicy) {
            return false;
        }
    }
    return true;
}

bool hasOnlyDrawableBytes(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == '\n' || base14::drawsByte(static_cast<unsigned char>(c));
    });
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
    // Formats are shared: each distinct one is looked at once.
    QList<int> plainCharFormats;
    QList<int> plainBlockFormats;
    const auto plainCharFormat = [&](int index, const QTextCharFormat& format) {
        if (plainCharFormats.contains(index)) {
            return true;
        }
        // Any character property at all rejects the document, even one equal to the default.
        if (!format.properties().isEmpty()) {
            return false;
        }
        plainCharFormats.append(index);
        return true;
    };
    plain.paragraphs_.reserve(static_cast<std::size_t>(document.blockCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!plainBlockFormats.contains(block.blockFormatIndex())) {
            if (!isPlainBlockFormat(block.blockFormat())) {
                return std::nullopt;
            }
            plainBlockFormats.append(block.blockFormatIndex());
        }
        if (!plainCharFormat(block.charFormatIndex(), block.charFormat())) {
            return std::nullopt;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!plainCharFormat(fragment.charFormatIndex(), fragment.charFormat())) {
                return std::nullopt;
            }
        }
        // Length less one leaves out the paragraph separator that ends each block.
        plain.paragraphs_.push_back(Paragraph{block.position(), block.length() - 1,
                                              block.blockFormat().pageBreakPolicy() ==
                                                  QTextFormat::PageBreak_AlwaysBefore});
    }
    // The characters all at once, paragraph ends as line feeds, at the blocks' positions.
    QString text = document.toRawText();
    // Each separator is one character, so block positions still index the text; Windows-1252 has
    // one byte per character, so they index text_ as well.
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (!windows1252::canEncode(text)) {
        return std::nullopt;
    }
    plain.text_ = windows1252::encode(text);
    // Bytes that the base-14 faces cannot draw reject the document even after encoding succeeds.
    if (!hasOnlyDrawableBytes(plain.text_)) {
        return std::nullopt;
    }
    return plain;
}

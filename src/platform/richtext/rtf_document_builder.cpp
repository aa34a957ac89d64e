#include "platform/richtext/rtf_document_builder.h"

#include <QTextDocument>
#include <algorithm>

namespace {

// Twips to pixels at 96 dpi (1440 twips to the inch).
double pixels(int twips) {
    return twips / 15.0;
}

std::uint64_t keyOf(const RtfCharState& s) {
    // The parser keeps every field within these widths, so the key is unique per state.
    std::uint64_t key = static_cast<std::uint16_t>(s.font + 1);
    key = (key << 12) | static_cast<std::uint64_t>(s.halfPoints & 0xFFF);
    key = (key << 12) | static_cast<std::uint64_t>(s.foreground & 0xFFF);
    key = (key << 12) | static_cast<std::uint64_t>(s.background & 0xFFF);
    key = (key << 2) | (s.vertical & 3u);
    key = (key << 1) | (s.bold ? 1u : 0u);
    key = (key << 1) | (s.italic ? 1u : 0u);
    key = (key << 1) | (s.underline ? 1u : 0u);
    key = (key << 1) | (s.strike ? 1u : 0u);
    return key;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables)
    : document_(document), tables_(tables) {
    document_.setUndoRedoEnabled(false);
    document_.clear();
    cursor_ = QTextCursor(&document_);
    // Inside one edit block the cursor does not work out its on-screen position after each
    // insert, which would lay the growing paragraph out again and again.
    cursor_.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder() {
    if (editing_) {
        cursor_.endEditBlock();
    }
}

void RtfDocumentBuilder::appendAscii(QByteArrayView bytes, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QLatin1StringView(bytes.data(), bytes.size()));
}

void RtfDocumentBuilder::appendEncoded(QByteArrayView bytes, int codePage,
                                       const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty() && encodedCodePage_ != codePage) {
        flushEncoded();
    }
    encodedCodePage_ = codePage;
    encoded_.append(bytes.data(), bytes.size());
}

void RtfDocumentBuilder::appendChar(char16_t ch, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QChar(ch));
}

void RtfDocumentBuilder::appendUtf8(QByteArrayView bytes, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QString::fromUtf8(bytes));
}

void RtfDocumentBuilder::beginText(const RtfCharState& format) {
    if (paragraphPending_) {
        openPendingParagraph();
    }
    if (!(format == runFormat_)) {
        flushEncoded();
        flushRun();
        runFormat_ = format;
    }
}

void RtfDocumentBuilder::flushEncoded() {
    if (!encoded_.isEmpty()) {
        decoder(encodedCodePage_).decode(encoded_, run_);
        encoded_.clear();
    }
}

void RtfDocumentBuilder::flushRun() {
    if (!run_.isEmpty()) {
        cursor_.insertText(run_, charFormat(runFormat_));
        run_.clear();
        blockHasText_ = true;
    }
}

void RtfDocumentBuilder::openPendingParagraph() {
    paragraphPending_ = false;
    cursor_.insertBlock();
    blockHasText_ = false;
    blockBreaks_ = pageBreakPending_;
    pageBreakPending_ = false;
}

void RtfDocumentBuilder::applyParagraph(const RtfParagraphState& paragraph,
                                        const RtfCharState& mark) {
    flushEncoded();
    flushRun();
    RtfParagraphState wanted = paragraph;
    wanted.pageBreakBefore = wanted.pageBreakBefore || blockBreaks_;
    if (!blockHasFormat_ || !(wanted == blockState_)) {
        cursor_.setBlockFormat(blockFormat(wanted));
        blockState_ = wanted;
        blockHasFormat_ = true;
    }
    if (!blockHasText_) {
        // An empty line is as high as its paragraph mark's font.
        cursor_.setBlockCharFormat(charFormat(mark));
    }
}

void RtfDocumentBuilder::endParagraph(const RtfParagraphState& paragraph,
                                      const RtfCharState& mark) {
    if (paragraphPending_) {
        openPendingParagraph();
    }
    applyParagraph(paragraph, mark);
    paragraphPending_ = true;
}

void RtfDocumentBuilder::breakPage(const RtfParagraphState& paragraph, const RtfCharState& mark) {
    if (paragraphPending_) {
        if (pageBreakPending_) {
            // A second break in a row: an empty page between them.
            endParagraph(paragraph, mark);
        }
        pageBreakPending_ = true;
        return;
    }
    if (blockHasText_ || !run_.isEmpty() || !encoded_.isEmpty()) {
        endParagraph(paragraph, mark);
        pageBreakPending_ = true;
        return;
    }
    // The paragraph has no text yet: it starts the new page itself, unless it is the
    // document's first, which has no page before it.
    if (cursor_.blockNumber() > 0) {
        blockBreaks_ = true;
    }
}

void RtfDocumentBuilder::finish(const RtfParagraphState& paragraph, const RtfCharState& mark) {
    if (!paragraphPending_) {
        applyParagraph(paragraph, mark);
    }
    if (editing_) {
        editing_ = false;
        cursor_.endEditBlock();
    }
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharState& s) {
    const std::uint64_t key = keyOf(s);
    const auto found = charFormats_.find(key);
    if (found != charFormats_.end()) {
        return found->second;
    }
    QTextCharFormat format;
    if (const RtfFontEntry* font = tables_.font(s.font); font && !font->family.isEmpty()) {
        format.setFontFamilies(QStringList{font->family});
    }
    format.setFontPointSize(std::max(1, s.halfPoints) / 2.0);
    // A rich edit does not kern; without kerning, widths are the faces' plain advances.
    format.setFontKerning(false);
    if (s.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (s.italic) {
        format.setFontItalic(true);
    }
    if (s.underline) {
        format.setFontUnderline(true);
    }
    if (s.strike) {
        format.setFontStrikeOut(true);
    }
    if (s.vertical == 1) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (s.vertical == 2) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    if (const QColor color = tables_.color(s.foreground); color.isValid()) {
        format.setForeground(color);
    }
    if (const QColor color = tables_.color(s.background); color.isValid()) {
        format.setBackground(color);
    }
    return charFormats_.emplace(key, format).first->second;
}

QTextBlockFormat RtfDocumentBuilder::blockFormat(const RtfParagraphState& s) const {
    QTextBlockFormat format;
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
    format.setAlignment(alignments[s.alignment & 3u]);
    format.setLeftMargin(pixels(s.leftIndent));
    format.setRightMargin(pixels(s.rightIndent));
    format.setTextIndent(pixels(s.firstLineIndent));
    format.setTopMargin(pixels(s.spaceBefore));
    format.setBottomMargin(pixels(s.spaceAfter));
    if (s.lineSpacing != 0) {
        if (s.lineSpacingMultiple) {
            format.setLineHeight(std::abs(s.lineSpacing) * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
        } else if (s.lineSpacing > 0) {
            format.setLineHeight(pixels(s.lineSpacing), QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(pixels(-s.lineSpacing), QTextBlockFormat::FixedHeight);
        }
    }
    if (s.pageBreakBefore) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    return format;
}

CodePageDecoder& RtfDocumentBuilder::decoder(int codePage) {
    auto& slot = decoders_[codePage];
    if (!slot) {
        slot = std::make_unique<CodePageDecoder>(codePage);
    }
    return *slot;
}

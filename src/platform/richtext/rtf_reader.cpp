#include "platform/richtext/rtf_reader.h"

#include "platform/richtext/code_page_decoder.h"
#include "platform/richtext/font_mapping.h"
#include "platform/richtext/rtf_document_builder.h"
#include "platform/richtext/rtf_keywords.h"
#include "platform/richtext/rtf_scanner.h"
#include "platform/richtext/rtf_state.h"

#include <QTextDocument>
#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Where text goes: shown in the body, or parsed as font or colour table entries. It lives in
// GroupState, so closing the table's group returns to the body.
enum class Destination : std::uint8_t { Body, FontTable, ColorTable };

// Everything a brace saves and restores: openGroup pushes a copy and closeGroup puts it back, so
// formatting set inside {...} ends with the group.
struct GroupState {
    RtfCharState chars;
    RtfParagraphState paragraph;
    int unicodeSkip = 1; // \uc: fallback characters after each \uN
    Destination destination = Destination::Body;
};

// A font table entry being read.
struct FontEntryDraft {
    // Set by \fN inside the font table; only an open draft collects name bytes from plain text,
    // and only an open draft is committed.
    bool open = false;
    int index = 0;
    // -1 until \fcharset gives a value.
    int charset = -1;
    QFont::StyleHint hint = QFont::AnyStyle;
    QByteArray name;     // bytes of the name, in the font's code page
    QString unicodeName; // characters given as \uN
};

// Reads the token stream of one RTF input and drives the document builder.
class RtfParser {
public:
    // tables_ is declared before builder_, so it is constructed first and the reference the
    // builder keeps refers to a live object.
    RtfParser(QByteArrayView input, QTextDocument& document, RtfLiteralBytes literalBytes)
        : scanner_(input), literalBytes_(literalBytes), builder_(document, tables_) {
        // Room for 64 nested groups before the stack reallocates.
        stack_.reserve(64);
    }

    // The scanner reads text bytes as whole runs; every other byte is consumed here and
    // dispatched. The loop stops at the end of input or once the outermost group has closed.
    RtfReadOutcome run() {
        while (!scanner_.atEnd() && !finished_) {
            const char c = scanner_.peek();
            // Bytes 0x80 and above count as text too, since the cast makes them non-negative. A
            // raw tab becomes a tab character; raw CR, LF and other control bytes are dropped.
            if (static_cast<unsigned char>(c) >= 0x20 && c != '{' && c != '}' && c != '\\') {
                text(scanner_.readText());
                continue;
            }
            scanner_.skip();
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\t') {
                emitChar(u'\t');
            } // other control characters are not text
        }
        // Input may end in the middle of a surrogate pair or a font entry; both are settled before
        // the builder writes its pending run and paragraph.
        dropLoneSurrogate();
        commitFontEntry();
        builder_.finish(state_.paragraph, state_.chars);
        // Example: "{\rtf1 x}" closes its outer group, so it is complete; "{\rtf1 x" ends with a
        // group still open and is not; input with no brace at all counts as complete.
        outcome_.complete = finished_ || (stack_.empty() && !opened_);
        return outcome_;
    }

private:
    // --- Groups ---------------------------------------------------------------------------

    void openGroup() {
        // Set even when the group is then skipped, so run() can tell brace-free input from an
        // unclosed group.
        opened_ = true;
        endFallback();
        // Past the depth limit the whole group is skipped unread, so a run of '{' cannot grow the
        // stack without end; each skip is counted in the outcome.
        if (static_cast<int>(stack_.size()) >= RtfReader::maximumGroupDepth) {
            ++outcome_.skippedGroups;
            scanner_.skipGroupBody();
            return;
        }
        stack_.push_back(state_);
    }

    void closeGroup() {
        endFallback();
        // A high surrogate cannot pair across a group boundary.
        dropLoneSurrogate();
        if (stack_.empty()) {
            return; // a stray closing brace
        }
        // Each font entry's group commits its draft when it closes, so an entry without a trailing
        // ';' is still kept.
        if (state_.destination == Destination::FontTable) {
            commitFontEntry();
        }
        // Restores the state copied when the group opened, discarding the formatting set inside
        // it.
        state_ = stack_.back();
        stack_.pop_back();
        if (stack_.empty()) {
            finished_ = true; // the outermost group has closed; what follows is not read
        }
    }

    // Skips the rest of the current group, its closing brace included, without reading it.
    void skipGroup() {
        // closeGroup runs only when skipGroupBody returns true; otherwise the group stays on the
        // stack.
        if (scanner_.skipGroupBody()) {
            closeGroup();
        }
    }

    // --- Tokens ---------------------------------------------------------------------------

    void controlSequence() {
        if (scanner_.atEnd()) {
            return;
        }
        // Letters with an optional number form a control word; otherwise the single character
        // after the backslash is a control symbol.
        if (scanner_.atWord()) {
            const RtfScanner::Word word = scanner_.readWord();
            controlWord(word.name, word.hasParameter, word.parameter);
            return;
        }
        const char c = scanner_.peek();
        scanner_.skip();
        switch (c) {
        case '\'':
            hexByte();
            return;
        case '*':
            // \* marks its group as skippable; the group is skipped even when the word after it is
            // one the reader knows.
            skipGroup();
            return; // an ignorable destination: nothing in it is shown
        case '\\':
        case '{':
        case '}': {
            const char byte = c;
            text(QByteArrayView(&byte, 1));
            return;
        }
        // \~, \- and \_ become a no-break space, a soft hyphen and a non-breaking hyphen.
        case '~':
            emitChar(u'\u00A0');
            return;
        case '-':
            emitChar(u'\u00AD');
            return;
        case '_':
            emitChar(u'\u2011');
            return;
        // A backslash before a line break is a paragraph mark, unlike a bare line break, which
        // run() drops.
        case '\r':
        case '\n':
            paragraph();
            return;
        default:
            return; // \: \| and the like
        }
    }

    void hexByte() {
        const int value = scanner_.readHexByte();
        // A negative value means no valid hex byte followed, and the sequence is ignored.
        if (value < 0) {
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        const char byte = static_cast<char>(value);
        switch (state_.destination) {
        case Destination::Body:
            // Bytes are tagged with the current font's code page; the builder gathers them and
            // decodes a stretch at a time, so a character written as two \'hh is decoded in one
            // piece.
            if (!state_.chars.hidden) {
                syncTable();
                builder_.appendEncoded(QByteArrayView(&byte, 1),
                                       tables_.codePageOf(state_.chars.font), state_.chars);
            }
            break;
        case Destination::FontTable:
            // Font names may be spelled with \'hh; the bytes are decoded when the entry is
            // committed.
            fontEntry_.name.append(byte);
            break;
        case Destination::ColorTable:
            break;
        }
    }

    void text(QByteArrayView bytes) {
        if (fallbackLeft_ > 0) {
            // The fallback counts bytes: with two left, the text "ab c" loses "ab" and keeps " c".
            const auto dropped = std::min<qsizetype>(fallbackLeft_, bytes.size());
            fallbackLeft_ -= static_cast<int>(dropped);
            bytes = bytes.sliced(dropped);
            if (bytes.isEmpty()) {
                return;
            }
        }
        // Plain text after a high surrogate means no low surrogate will pair with it.
        dropLoneSurrogate();
        switch (state_.destination) {
        case Destination::Body:
            bodyText(bytes);
            break;
        case Destination::FontTable:
            fontTableText(bytes);
            break;
        case Destination::ColorTable:
            // Each ';' ends an entry. An entry with no \red, \green or \blue is pushed as an
            // invalid QColor, so the entries after it keep their indices.
            for (const char c : bytes) {
                if (c == ';') {
                    tables_.colors.push_back(colorDraft_);
                    colorDraft_ = QColor();
                }
            }
            break;
        }
    }

    void bodyText(QByteArrayView bytes) {
        if (state_.chars.hidden) {
            return;
        }
        syncTable();
        // Pure ASCII needs no decoding. Otherwise, 8-bit bytes are read as UTF-8 when the caller
        // asked for that, or in the current font's code page.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            builder_.appendAscii(bytes, state_.chars);
        } else if (literalBytes_ == RtfLiteralBytes::Utf8) {
            builder_.appendUtf8(bytes, state_.chars);
        } else {
            builder_.appendEncoded(bytes, tables_.codePageOf(state_.chars.font), state_.chars);
        }
    }

    void emitChar(char16_t ch) {
        // Every emitted character ends the fallback, which is why unicode() sets fallbackLeft_
        // only after emitting.
        endFallback();
        dropLoneSurrogate();
        // Characters in the table destinations and hidden text are dropped, though the fallback
        // and surrogate state still change.
        if (state_.destination == Destination::Body && !state_.chars.hidden) {
            syncTable();
            builder_.appendChar(ch, state_.chars);
        }
    }

    void paragraph() {
        endFallback();
        if (state_.destination == Destination::Body) {
            // Syncing first means that a \par after \pard inside a row closes the row before the
            // paragraph ends outside it.
            syncTable();
            builder_.endParagraph(state_.paragraph, state_.chars);
        }
    }

    // Paragraphs marked \intbl go into the cells of a table row: the builder is told when
    // body content enters a row or leaves the table.
    void syncTable() {
        // Example: after \trowd...\intbl, the first text finds inTable set with no row open and
        // begins a row; text after \pard finds it cleared with a row open and ends the row, using
        // the definition read by then.
        if (state_.paragraph.inTable != builder_.inRow()) {
            if (state_.paragraph.inTable) {
                builder_.beginRow(rowDefinition_);
            } else {
                builder_.endRow(rowDefinition_);
            }
        }
    }

    void cell() {
        endFallback();
        if (state_.destination != Destination::Body) {
            return;
        }
        // Neither \intbl nor an open row, so the cell mark is treated as a tab.
        if (!state_.paragraph.inTable && !builder_.inRow()) {
            emitChar(u'\t'); // a cell outside any table: its text stays on the line
            return;
        }
        // A \cell can come before any text of its row (an empty first cell), so the row may need
        // opening here.
        if (!builder_.inRow()) {
            builder_.beginRow(rowDefinition_);
        }
        builder_.endCell(state_.paragraph, state_.chars);
    }

    void row() {
        endFallback();
        if (state_.destination != Destination::Body) {
            return;
        }
        // An open row ends with the current definition. Outside tables \row acts as \par. A \row
        // while \intbl is set but no row is open adds nothing.
        if (builder_.inRow()) {
            builder_.endRow(rowDefinition_);
        } else if (!state_.paragraph.inTable) {
            paragraph();
        }
    }

    // A control word or group ends the fallback of a \uN early.
    void endFallback() { fallbackLeft_ = 0; }

    // A high surrogate that no low one follows becomes the replacement character.
    void dropLoneSurrogate() {
        if (pendingHighSurrogate_ != 0) {
            // Cleared before emitChar, so the dropLoneSurrogate call inside emitChar finds nothing
            // and does not recurse.
            pendingHighSurrogate_ = 0;
            emitChar(u'\uFFFD');
        }
    }

    // --- Control words --------------------------------------------------------------------

    void controlWord(std::string_view word, bool hasParameter, int parameter) {
        const RtfKeywordInfo info = lookUpRtfKeyword(word);
        if (info.keyword != RtfKeyword::Unicode) {
            endFallback();
            dropLoneSurrogate();
        }
        // A toggle word switches on with no parameter or a non-zero one: \b turns bold on and \b0
        // turns it off.
        const bool on = !hasParameter || parameter != 0;
        RtfCharState& chars = state_.chars;
        RtfParagraphState& para = state_.paragraph;
        using K = RtfKeyword;
        switch (info.keyword) {
        case K::Unknown:
            return;
        case K::FontTable:
            state_.destination = Destination::FontTable;
            return;
        case K::ColorTable:
            state_.destination = Destination::ColorTable;
            colorDraft_ = QColor();
            return;
        case K::SkippedDestination:
            skipGroup();
            return;
        case K::Ansi:
            // The character set words pick the document code page, which commitFontEntry uses for
            // the names of fonts whose charset gives none.
            tables_.codePage = 1252;
            return;
        case K::Mac:
            tables_.codePage = 10000;
            return;
        case K::Pc:
            tables_.codePage = 437;
            return;
        case K::Pca:
            tables_.codePage = 850;
            return;
        case K::AnsiCodePage:
            if (hasParameter && parameter > 0) {
                // Stored as the decoder reports it rather than as written.
                tables_.codePage = CodePageDecoder(parameter).codePage();
            }
            return;
        case K::DefaultFont:
            // \deff gets the same range check as \f.
            tables_.defaultFont = fontIndex(parameter);
            return;
        case K::Binary:
            // \binN skips N raw bytes so they are never read as text or control words; without N,
            // 0 is passed.
            scanner_.skipBinary(hasParameter ? parameter : 0);
            return;
        case K::UnicodeSkip:
            // Kept per group and limited to 16 fallback characters.
            state_.unicodeSkip = std::clamp(parameter, 0, 16);
            return;
        case K::Unicode:
            unicode(parameter);
            return;
        case K::FontCharset:
            fontEntry_.charset = parameter;
            return;
        case K::FontFamilyRoman:
            fontEntry_.hint = QFont::Serif;
            return;
        case K::FontFamilySwiss:
            fontEntry_.hint = QFont::SansSerif;
            return;
        case K::FontFamilyModern:
            fontEntry_.hint = QFont::Monospace;
            return;
        case K::Red:
            colorComponent(0, parameter);
            return;
        case K::Green:
            colorComponent(1, parameter);
            return;
        case K::Blue:
            colorComponent(2, parameter);
            return;
        case K::Plain:
            // \plain resets every character setting, the font included.
            chars = RtfCharState();
            return;
        case K::Font:
            if (state_.destination == Destination::FontTable) {
                commitFontEntry();
                // Inside the font table, \fN commits the previous entry and opens a new one with
                // that index; elsewhere it selects the font.
                fontEntry_ = FontEntryDraft{true, parameter, -1, QFont::AnyStyle, {}, {}};
            } else {
                chars.font = fontIndex(parameter);
            }
            return;
        case K::FontSize:
            // As a rich edit does: 1 to 1,638 points, whatever the file asks for.
            chars.halfPoints = hasParameter ? std::clamp(parameter, 2, 3276) : 24;
            return;
        case K::Bold:
            chars.bold = on;
            return;
        case K::Italic:
            chars.italic = on;
            return;
        case K::Underline:
            chars.underline = on;
            return;
        case K::UnderlineNone:
            chars.underline = false;
            return;
        case K::Strike:
            chars.strike = on;
            return;
        case K::Hidden:
            chars.hidden = on;
            return;
        case K::Superscript:
            // vertical: 0 normal, 1 superscript, 2 subscript.
            chars.vertical = 1;
            return;
        case K::Subscript:
            chars.vertical = 2;
            return;
        case K::NoSuperSub:
            chars.vertical = 0;
            return;
        case K::Foreground:
            // Index 0 and any index out of range both come through as 0.
            chars.foreground = colorIndex(parameter);
            return;
        case K::Highlight:
            chars.background = colorIndex(parameter);
            return;
        case K::ParagraphDefault:
            para = RtfParagraphState();
            return;
        case K::AlignLeft:
            // alignment: 0 left, 1 centre, 2 right, 3 justified.
            para.alignment = 0;
            return;
        case K::AlignCentre:
            para.alignment = 1;
            return;
        case K::AlignRight:
            para.alignment = 2;
            return;
        case K::AlignJustify:
            para.alignment = 3;
            return;
        case K::LeftIndent:
            para.leftIndent = length(parameter);
            return;
        case K::RightIndent:
            para.rightIndent = length(parameter);
            return;
        case K::FirstLineIndent:
            para.firstLineIndent = length(parameter);
            return;
        case K::SpaceBefore:
            // Negative spacing before or after is raised to zero.
            para.spaceBefore = std::max(0, length(parameter));
            return;
        case K::SpaceAfter:
            para.spaceAfter = std::max(0, length(parameter));
            return;
        case K::LineSpacing:
            para.lineSpacing = length(parameter);
            return;
        case K::LineSpacingMultiple:
            para.lineSpacingMultiple = on;
            return;
        case K::PageBreakBefore:
            para.pageBreakBefore = on;
            return;
        case K::InTable:
            para.inTable = true;
            return;
        case K::TabPosition:
            // \tx closes a tab stop: its position plus the kind and leader words read since the
            // previous stop. Past 64 stops the position is dropped, but the pending kind and
            // leader are reset either way.
            if (para.tabs.size() < maximumTabStops) {
                pendingTab_.position = std::max(0, length(parameter));
                para.tabs.push_back(pendingTab_);
            }
            pendingTab_ = RtfTabStop();
            return;
        case K::TabBar:
            // Bar tabs are not kept; the kind and leader read for them are discarded.
            pendingTab_ = RtfTabStop();
            return;
        case K::TabRight:
            pendingTab_.kind = RtfTabStop::Kind::Right;
            return;
        case K::TabCentre:
            pendingTab_.kind = RtfTabStop::Kind::Centre;
            return;
        case K::TabDecimal:
            pendingTab_.kind = RtfTabStop::Kind::Decimal;
            return;
        case K::LeaderDots:
            pendingTab_.leader = RtfTabStop::Leader::Dots;
            return;
        case K::LeaderHyphens:
            pendingTab_.leader = RtfTabStop::Leader::Hyphens;
            return;
        case K::LeaderUnderline:
            pendingTab_.leader = RtfTabStop::Leader::Underline;
            return;
        case K::LeaderThick:
            pendingTab_.leader = RtfTabStop::Leader::ThickLine;
            return;
        case K::LeaderEquals:
            pendingTab_.leader = RtfTabStop::Leader::Equals;
            return;
        case K::RowDefaults:
            // \trowd starts a fresh row definition; border_ is cleared so that later \brdr words
            // are ignored until a cell side is chosen.
            rowDefinition_ = RtfRowDefinition();
            cellDraft_ = RtfCellDefinition();
            border_ = nullptr;
            return;
        case K::RowLeft:
            rowDefinition_.left = length(parameter);
            return;
        case K::RowGap:
            rowDefinition_.gap = std::clamp(parameter, 0, 31680);
            return;
        case K::RowLeftAligned:
            rowDefinition_.alignment = 0;
            return;
        case K::RowCentred:
            rowDefinition_.alignment = 1;
            return;
        case K::RowRightAligned:
            rowDefinition_.alignment = 2;
            return;
        case K::CellRight:
            // Each \cellx closes the draft collected since the previous one and gives it its right
            // edge. Past 63 cells the draft is dropped but still reset.
            if (rowDefinition_.cells.size() < maximumCells) {
                cellDraft_.right = length(parameter);
                rowDefinition_.cells.push_back(cellDraft_);
            }
            cellDraft_ = RtfCellDefinition();
            // The new draft has no side selected, so \brdr words before the next \clbrdr side word
            // are ignored.
            border_ = nullptr;
            return;
        case K::CellBorderTop:
            // The \clbrdr words choose which side of the draft the following \brdr words write to.
            border_ = &cellDraft_.top;
            return;
        case K::CellBorderLeft:
            border_ = &cellDraft_.left;
            return;
        case K::CellBorderBottom:
            border_ = &cellDraft_.bottom;
            return;
        case K::CellBorderRight:
            border_ = &cellDraft_.rightBorder;
            return;
        case K::OtherBorder:
            // Row and paragraph border words clear the selection, so their line styles never reach
            // a cell.
            border_ = nullptr;
            return;
        case K::BorderSingle:
        case K::BorderDouble:
        case K::BorderThick:
            if (border_ != nullptr) {
                border_->present = true;
                // Double for \brdrdb, single otherwise; \brdrth raises the width to at least 30
                // while keeping a wider one.
                border_->doubled = info.keyword == K::BorderDouble;
                if (info.keyword == K::BorderThick) {
                    border_->width = std::max(border_->width, 30);
                }
            }
            return;
        case K::BorderNone:
            if (border_ != nullptr) {
                *border_ = RtfBorder();
            }
            return;
        case K::BorderWidth:
            if (border_ != nullptr) {
                border_->width = std::clamp(parameter, 0, 255);
            }
            return;
        case K::BorderColor:
            if (border_ != nullptr) {
                border_->color = colorIndex(parameter);
            }
            return;
        case K::CellBackground:
            cellDraft_.background = colorIndex(parameter);
            return;
        case K::CellPattern:
            cellDraft_.patternColor = colorIndex(parameter);
            return;
        case K::CellShading:
            // Limited to 0 to 10000.
            cellDraft_.shading = std::clamp(parameter, 0, 10000);
            return;
        case K::CellTop:
            // vertical: 0 top, 1 centre, 2 bottom.
            cellDraft_.vertical = 0;
            return;
        case K::CellCentre:
            cellDraft_.vertical = 1;
            return;
        case K::CellBottom:
            cellDraft_.vertical = 2;
            return;
        case K::CellMergeFirst:
            cellDraft_.merge = RtfCellDefinition::Merge::First;
            return;
        case K::CellMerged:
            cellDraft_.merge = RtfCellDefinition::Merge::Continued;
            return;
        case K::CellVMergeFirst:
            cellDraft_.verticalMerge = RtfCellDefinition::Merge::First;
            return;
        case K::CellVMerged:
            cellDraft_.verticalMerge = RtfCellDefinition::Merge::Continued;
            return;
        case K::Paragraph:
        // Nested tables are shown flat: \nestrow ends a paragraph and \nestcell becomes a tab.
        case K::NestedRow:
            paragraph();
            return;
        case K::Row:
            row();
            return;
        case K::Line:
            // \line breaks the line without ending the paragraph.
            emitChar(QChar::LineSeparator);
            return;
        case K::Tab:
        case K::NestedCell:
            emitChar(u'\t');
            return;
        case K::Cell:
            cell();
            return;
        case K::Page:
            // In the body the row is synced first, so when \intbl is off the break comes after the
            // table. Breaks in the table destinations are ignored.
            if (state_.destination == Destination::Body) {
                syncTable();
                builder_.breakPage(para, chars);
            }
            return;
        case K::SpecialCharacter:
            emitChar(info.character);
            return;
        }
    }

    void unicode(int parameter) {
        fallbackLeft_ = 0;
        // \u takes a signed 16-bit value: negative numbers stand for code units above 32767.
        int unit = parameter < 0 ? parameter + 65536 : parameter;
        if (unit < 0 || unit > 0xFFFF) {
            unit = 0xFFFD;
        }
        emitUnicodeUnit(static_cast<char16_t>(unit));
        fallbackLeft_ = state_.unicodeSkip;
    }

    void emitUnicodeUnit(char16_t unit) {
        // Surrogates must come in pairs; a lone one becomes the replacement character.
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (pendingHighSurrogate_ != 0 && low) {
            const char16_t first = pendingHighSurrogate_;
            pendingHighSurrogate_ = 0;
            if (state_.destination == Destination::Body && !state_.chars.hidden) {
                syncTable();
                builder_.appendChar(first, state_.chars);
                builder_.appendChar(unit, state_.chars);
            }
            return;
        }
        // A waiting high surrogate now has no partner.
        dropLoneSurrogate();
        if (high) {
            pendingHighSurrogate_ = unit;
        } else if (low) {
            emitChar(u'\uFFFD');
        } else if (state_.destination == Destination::FontTable) {
            fontEntry_.unicodeName.append(QChar(unit));
        } else {
            emitChar(unit);
        }
    }

    // --- Tables ---------------------------------------------------------------------------

    void fontTableText(QByteArrayView bytes) {
        // ';' ends the entry; name bytes that come with no open entry are ignored.
        for (const char c : bytes) {
            if (c == ';') {
                commitFontEntry();
            } else if (fontEntry_.open) {
                fontEntry_.name.append(c);
            }
        }
    }

    void commitFontEntry() {
        if (!fontEntry_.open) {
            return;
        }
        fontEntry_.open = false;
        // The charset yields the font's own code page, which the decoder normalizes. When it
        // yields 0, the name is decoded in the document code page and the entry keeps 0.
        int codePage = CodePageDecoder::codePageOfCharset(fontEntry_.charset);
        if (codePage != 0) {
            codePage = CodePageDecoder(codePage).codePage();
        }
        QString name;
        CodePageDecoder(codePage != 0 ? codePage : tables_.codePage).decode(fontEntry_.name, name);
        name.append(fontEntry_.unicodeName);
        RtfFontEntry entry;
        // The name is trimmed, then mapped to a family with the \froman, \fswiss or \fmodern hint.
        entry.family = FontMapping::familyFor(name.trimmed(), fontEntry_.hint);
        entry.codePage = codePage;
        // A later entry with the same index replaces the earlier one.
        tables_.fonts.insert_or_assign(fontIndex(fontEntry_.index), std::move(entry));
    }

    void colorComponent(int which, int value) {
        if (state_.destination != Destination::ColorTable) {
            return;
        }
        // The first component of an entry starts from black, so "\red255;" alone gives (255, 0,
        // 0).
        if (!colorDraft_.isValid()) {
            colorDraft_ = QColor(0, 0, 0);
        }
        const int v = std::clamp(value, 0, 255);
        if (which == 0) {
            colorDraft_.setRed(v);
        } else if (which == 1) {
            colorDraft_.setGreen(v);
        } else {
            colorDraft_.setBlue(v);
        }
    }

    // Indices are kept within the widths RtfDocumentBuilder packs them in.
    static int fontIndex(int value) { return value >= 0 && value < 65535 ? value : -1; }
    // Font indices outside 0 to 65534 become -1, and colour indices outside 1 to 4095 become 0.
    static int colorIndex(int value) { return value > 0 && value < 4096 ? value : 0; }
    // Lengths in twips, limited to what a page can hold (22 inches).
    static int length(int value) { return std::clamp(value, -31680, 31680); }

    // Limits that keep a damaged file from growing the formats without end (a rich edit
    // keeps at most 63 cells a row).
    static constexpr std::size_t maximumTabStops = 64;
    static constexpr std::size_t maximumCells = 63;

    RtfScanner scanner_;
    RtfLiteralBytes literalBytes_;
    RtfTables tables_;
    RtfDocumentBuilder builder_;
    GroupState state_;
    // Saved states of the enclosing groups; empty both before the first '{' and after the
    // outermost '}'.
    std::vector<GroupState> stack_;
    FontEntryDraft fontEntry_;
    QColor colorDraft_;
    RtfTabStop pendingTab_;          // the kind and leader of the next \tx
    RtfRowDefinition rowDefinition_; // the current row's definition (\trowd ... \cellx)
    RtfCellDefinition cellDraft_;    // the cell the next \cellx closes
    RtfBorder* border_ = nullptr;    // the side of cellDraft_ that \brdr... words set
    int fallbackLeft_ = 0;
    char16_t pendingHighSurrogate_ = 0;
    bool opened_ = false;
    // Set when the outermost group closes; run() then stops reading.
    bool finished_ = false;
    RtfReadOutcome outcome_;
};

} // namespace

bool RtfReader::isRtf(QByteArrayView bytes) {
    // Only the opening "{\rtf" is checked.
    return bytes.startsWith("{\\rtf");
}

RtfReadOutcome RtfReader::read(QByteArrayView rtf, QTextDocument& document,
                               RtfLiteralBytes literalBytes) {
    // Each call builds its own parser, so no state carries from one read to the next.
    return RtfParser(rtf, document, literalBytes).run();
}

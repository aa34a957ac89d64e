#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The formatting that an RTF group carries, as plain values that compare and hash cheaply.
// Lengths are in twips (1/1440 inch), font sizes in half points, colours are indices into
// the colour table (0: automatic).

struct RtfCharState {
    int font = -1; // \f index; -1: the document's default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    std::uint8_t vertical = 0; // 0 baseline, 1 superscript, 2 subscript
    int foreground = 0;
    int background = 0;

    bool operator==(const RtfCharState&) const = default;
};

struct RtfParagraphState {
    std::uint8_t alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing =
        0; // \sl: 0 single; > 0 at least; < 0 exactly (twips, or 240ths with multiple)
    bool lineSpacingMultiple = false; // \slmult1
    bool pageBreakBefore = false;

    bool operator==(const RtfParagraphState&) const = default;
};

struct RtfFontEntry {
    QString family;   // already mapped to an installed face
    int codePage = 0; // 0: the document's code page
};

// The tables an RTF document declares before its body, filled while reading.
struct RtfTables {
    std::unordered_map<int, RtfFontEntry> fonts;
    std::vector<QColor> colors; // invalid colour: automatic
    int defaultFont = 0;        // \deff
    int codePage = 1252;        // \ansicpg

    const RtfFontEntry* font(int index) const {
        const auto it = fonts.find(index < 0 ? defaultFont : index);
        return it == fonts.end() ? nullptr : &it->second;
    }
    int codePageOf(int fontIndex) const {
        const RtfFontEntry* entry = font(fontIndex);
        return entry && entry->codePage != 0 ? entry->codePage : codePage;
    }
    QColor color(int index) const {
        return index > 0 && index < static_cast<int>(colors.size()) ? colors[index] : QColor();
    }
};

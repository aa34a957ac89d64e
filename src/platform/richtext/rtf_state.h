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

// A tab stop of a paragraph (\tx with the \tq... and \tl... words before it).
struct RtfTabStop {
    enum class Kind : std::uint8_t { Left, Right, Centre, Decimal };
    enum class Leader : std::uint8_t { None, Dots, Hyphens, Underline, ThickLine, Equals };
    int position = 0; // twips from the paragraph's left edge
    Kind kind = Kind::Left;
    Leader leader = Leader::None;

    bool operator==(const RtfTabStop&) const = default;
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
    bool inTable = false;         // \intbl
    std::vector<RtfTabStop> tabs; // in the order given

    bool operator==(const RtfParagraphState&) const = default;
};

// One side of a table cell's border (\clbrdrt ... with \brdrs, \brdrw, \brdrcf ...).
struct RtfBorder {
    bool present = false;
    bool doubled = false;
    int width = 0; // twips
    int color = 0;
};

// A cell of a table row as \cellx closes its definition.
struct RtfCellDefinition {
    enum class Merge : std::uint8_t { None, First, Continued };
    int right = 0; // \cellx: its right edge, in twips from the left margin
    RtfBorder top;
    RtfBorder left;
    RtfBorder bottom;
    RtfBorder rightBorder;
    int background = 0;        // \clcbpat (colour index; 0: none)
    int patternColor = 0;      // \clcfpat
    int shading = -1;          // \clshdng, hundredths of a percent; -1: none
    std::uint8_t vertical = 0; // 0 top, 1 centre, 2 bottom
    Merge merge = Merge::None;
    Merge verticalMerge = Merge::None;
};

// A table row's definition (\trowd up to the row's text or \row).
struct RtfRowDefinition {
    int left = 0;               // \trleft: the left edge of the first cell, twips
    int gap = 0;                // \trgaph: half the room between cells' text
    std::uint8_t alignment = 0; // 0 left, 1 centre (\trqc), 2 right (\trqr)
    std::vector<RtfCellDefinition> cells;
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

#pragma once

#include <string_view>

// The RTF control words the reader acts on. Every other word is ignored.
enum class RtfKeyword {
    Unknown,
    // Destinations
    FontTable,
    ColorTable,
    SkippedDestination, // header, footer, info, pict, stylesheet, fldinst, ...
    // Document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Binary,
    UnicodeSkip,
    Unicode,
    // Font and colour tables
    FontCharset,
    FontFamilyRoman,
    FontFamilySwiss,
    FontFamilyModern,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Superscript,
    Subscript,
    NoSuperSub,
    Foreground,
    Highlight,
    // Paragraph formatting
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineSpacingMultiple,
    PageBreakBefore,
    InTable,
    TabPosition,     // \tx
    TabBar,          // \tb: read and ignored
    TabRight,        // \tqr
    TabCentre,       // \tqc
    TabDecimal,      // \tqdec
    LeaderDots,      // \tldot (\tlmdot)
    LeaderHyphens,   // \tlhyph
    LeaderUnderline, // \tlul
    LeaderThick,     // \tlth
    LeaderEquals,    // \tleq
    // Tables
    RowDefaults,      // \trowd
    RowLeft,          // \trleft
    RowGap,           // \trgaph
    RowLeftAligned,   // \trql
    RowCentred,       // \trqc
    RowRightAligned,  // \trqr
    CellRight,        // \cellx
    CellBorderTop,    // \clbrdrt
    CellBorderLeft,   // \clbrdrl
    CellBorderBottom, // \clbrdrb
    CellBorderRight,  // \clbrdrr
    OtherBorder,      // row and paragraph borders, not drawn
    BorderSingle,     // \brdrs and the other line styles
    BorderDouble,     // \brdrdb
    BorderThick,      // \brdrth
    BorderNone,       // \brdrnone
    BorderWidth,      // \brdrw
    BorderColor,      // \brdrcf
    CellBackground,   // \clcbpat
    CellPattern,      // \clcfpat
    CellShading,      // \clshdng
    CellTop,          // \clvertalt
    CellCentre,       // \clvertalc
    CellBottom,       // \clvertalb
    CellMergeFirst,   // \clmgf
    CellMerged,       // \clmrg
    CellVMergeFirst,  // \clvmgf
    CellVMerged,      // \clvmrg
    // Breaks and special characters
    Paragraph,
    Line,
    Tab,
    Page,
    Cell,
    Row,
    NestedCell,       // \nestcell: a nested table is shown flat
    NestedRow,        // \nestrow
    SpecialCharacter, // emdash, bullet, lquote, ...: the character comes with the lookup
};

struct RtfKeywordInfo {
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t character = 0; // for SpecialCharacter
};

// The meaning of a control word (its letters, without backslash or parameter).
RtfKeywordInfo lookUpRtfKeyword(std::string_view word);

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
    // Breaks and special characters
    Paragraph,
    Line,
    Tab,
    Page,
    Cell,
    Row,
    SpecialCharacter, // emdash, bullet, lquote, ...: the character comes with the lookup
};

struct RtfKeywordInfo {
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t character = 0; // for SpecialCharacter
};

// The meaning of a control word (its letters, without backslash or parameter).
RtfKeywordInfo lookUpRtfKeyword(std::string_view word);

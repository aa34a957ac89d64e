/*
 * Checks RtfReader::read, which turns RTF bytes into a QTextDocument and returns an RtfReadOutcome
 * telling whether the input was complete and how many groups were skipped. Table-driven suites
 * parse one snippet into a fresh document each, then check either the whole text through
 * documentText or one word's character or paragraph format through charFormatOf and blockFormatOf.
 * Separate cases cover isRtf, page breaks, truncated input, the group-depth limit, a five-megabyte
 * report, and tables: rows grouped by their cell edges, borders, shading and merges, long tables
 * cut into several, damaged and nested rows, and tab stops with leaders.
 */
#include "document_text.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/tab_leaders.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The outcome is copied out only when the caller passes a place for it; the document is discarded
// and only its text returns.
QString textOf(const QByteArray& rtf, RtfReadOutcome* outcome = nullptr) {
    QTextDocument document;
    const RtfReadOutcome result = RtfReader::read(rtf, document);
    if (outcome) {
        *outcome = result;
    }
    return documentText(document);
}

// One text case: name becomes the parameter name, rtf is the input and text is the expected
// documentText.
struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

// What the reader makes of the body text: groups, destinations, code pages, \u, breaks.
const TextCase textCases[] = {
    {"plain body", "{\\rtf1 Hello world}", u"Hello world"_s},
    {"a final \\par adds no empty paragraph", "{\\rtf1 one\\par two\\par}", u"one\ntwo"_s},
    {"an empty paragraph between two", "{\\rtf1 one\\par\\par two}", u"one\n\ntwo"_s},
    {"line break and tab", "{\\rtf1 a\\line b\\tab c}", u"a\u2028b\tc"_s},
    {"control symbols", "{\\rtf1 a\\~b\\-c\\_d \\\\\\{\\}}", u"a\u00A0b\u00ADc\u2011d \\{}"_s},
    {"line ends in the source are not text", "{\\rtf1 ab\r\ncd\ne}", u"abcde"_s},
    {"control characters are not text", QByteArray("{\\rtf1 a\x0b\x01\0b\\c\x0b}", 16), u"ab"_s},
    {"a backslash before a line end is a paragraph", "{\\rtf1 ab\\\ncd}", u"ab\ncd"_s},
    {"only the first blank after a word delimits it", "{\\rtf1\\b bold\\par  b}", u"bold\n b"_s},
    {"\\'hh in Windows-1252 by default", "{\\rtf1\\ansi \\'80 \\'96 \\'e7\\'C7}",
     u"\u20AC \u2013 \u00E7\u00C7"_s},
    {"literal 8-bit text in the code page", "{\\rtf1 caf\xE9 \x80}", u"caf\u00E9 \u20AC"_s},
    {"\\ansicpg chooses the code page", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}",
     u"\u0410\u0431"_s},
    {"a font's \\fcharset chooses its code page",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'c0\\f0\\'c0}",
     u"\u0410\u00C0"_s},
    {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"\u3042"_s},
    {"\\u with its one fallback character", "{\\rtf1 \\u8364?x}", u"\u20ACx"_s},
    {"\\uc2 skips two fallbacks, \\'hh counting as one", "{\\rtf1\\uc2 \\u8364\\'80\\'80x}",
     u"\u20ACx"_s},
    {"\\uc0 skips nothing", "{\\rtf1\\uc0 \\u8364 x}", u"\u20ACx"_s},
    {"negative \\u is a code unit above 32767", "{\\rtf1 \\u-3913?}", u"\uF0B7"_s},
    {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600"_s},
    {"lone surrogate", "{\\rtf1 \\u55357?x}", u"\uFFFDx"_s},
    {"\\uc ends with its group", "{\\rtf1{\\uc2 \\u8364 ab}\\u8364 ab}", u"\u20AC\u20ACb"_s},
    {"a control word ends the fallback", "{\\rtf1\\uc3 \\u8364 a\\par b}", u"\u20AC\nb"_s},
    {"destinations without body text are skipped",
     "{\\rtf1{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}{\\footnote N}"
     "{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89504e47}{\\*\\generator G;}Body}",
     u"Body"_s},
    {"an unknown \\* destination is skipped whole",
     "{\\rtf1 {\\*\\unknownthing hidden {nested} text}shown}", u"shown"_s},
    {"an unknown word without \\* keeps its text", "{\\rtf1 {\\frobnicate kept}}", u"kept"_s},
    {"fields show their result",
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}"
     "{\\field{\\fldinst PAGE}{\\fldrslt 1}}}",
     u"link1"_s},
    {"\\bin data is not read as RTF", "{\\rtf1 a{\\pict\\bin3 }}}}b\\bin2 {}c}", u"abc"_s},
    {"hidden text is left out", "{\\rtf1 a{\\v secret}b}", u"ab"_s},
    {"font and colour tables are not text",
     "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
     "{\\colortbl;\\red255\\green0\\blue0;}x}",
     u"x"_s},
    {"text after the outermost group is ignored", "{\\rtf1 a}b{c}}}", u"a"_s},
    {"table cells and rows", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", u"a\tb\t\nc"_s},
    {"special characters",
     "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
     u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D"_s},
    {"malformed tokens", "{\\rtf1 \\fs99999999999999 a\\b- \\'zz\\'4}", u"a- zz\u0004"_s},
    {"input that is not RTF is read as body text", "plain {text}", u"plain text"_s},
};

class RtfTextTest : public testing::TestWithParam<TextCase> {};

// Each case reads its RTF into a fresh document and compares the whole text.
TEST_P(RtfTextTest, ReadsTheBodyText) {
    EXPECT_EQ(textOf(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, testing::ValuesIn(textCases),
                         [](const auto& param) { return caseName(param.param.name); });

// One format case: holds is a predicate applied to the character format that charFormatOf finds
// for word in the read document.
struct FormatCase {
    const char* name;
    QByteArray rtf;
    QString word;
    std::function<bool(const QTextCharFormat&)> holds;
};

// Font 0 is a swiss face and \deff0 in withTables makes it the default; fonts 1 to 3 test the
// mapping of known and unknown faces. The colour table starts with an empty entry, so \cf1 is red,
// 2 is blue, and index 0 means automatic colour.
const QByteArray fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}"
                         "{\\f2\\froman Some Unknown Face;}{\\f3 MS Sans Serif;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// Wraps body in an \rtf1 group that carries both tables. body must not close the outer group
// itself, since the closing brace is added here.
QByteArray withTables(const char* body) {
    return "{\\rtf1\\ansi\\deff0" + fonts + body + "}";
}

// Only an exact Bold weight counts, so semibold or heavier weights read as not bold.
bool bold(const QTextCharFormat& f) {
    return f.fontWeight() == QFont::Bold;
}

// \fs counts half-points: \fs17 gives 8.5, \fs3276 gives 1638 and stays there, \fs99999 is cut
// down to 1638, and \fs1 (0.5) is raised to 1.
const FormatCase formatCases[] = {
    {"bold", withTables("{\\b word} plain"), u"word"_s, bold},
    {"bold ends with its group", withTables("{\\b word} plain"), u"plain"_s,
     [](const auto& f) { return !bold(f); }},
    {"\\b0 ends bold", withTables("\\b a\\b0 plain"), u"plain"_s,
     [](const auto& f) { return !bold(f); }},
    {"italic", withTables("{\\i word}"), u"word"_s, [](const auto& f) { return f.fontItalic(); }},
    {"underline", withTables("{\\ul word}"), u"word"_s,
     [](const auto& f) { return f.fontUnderline(); }},
    {"double underline", withTables("{\\uldb word}"), u"word"_s,
     [](const auto& f) { return f.fontUnderline(); }},
    {"\\ulnone", withTables("\\ul a\\ulnone word"), u"word"_s,
     [](const auto& f) { return !f.fontUnderline(); }},
    {"strike", withTables("{\\strike word}"), u"word"_s,
     [](const auto& f) { return f.fontStrikeOut(); }},
    {"default size is 12 points", withTables("word"), u"word"_s,
     [](const auto& f) { return f.fontPointSize() == 12.0; }},
    {"\\fs in half points", withTables("\\fs17 word"), u"word"_s,
     [](const auto& f) { return f.fontPointSize() == 8.5; }},
    // Sizes a rich edit cannot show are brought to its limits, 1 to 1,638 points.
    {"\\fs above the largest size", withTables("\\fs1202 a\\fs99999 word"), u"word"_s,
     [](const auto& f) { return f.fontPointSize() == 1638.0; }},
    {"the largest size", withTables("\\fs3276 word"), u"word"_s,
     [](const auto& f) { return f.fontPointSize() == 1638.0; }},
    {"\\fs below the smallest size", withTables("\\fs1 word"), u"word"_s,
     [](const auto& f) { return f.fontPointSize() == 1.0; }},
    {"\\deff font", withTables("word"), u"word"_s,
     [](const auto& f) {
         // The \deff0 font, a swiss face, comes out as the sans replacement family, the same one
         // font 3 maps to.
         return f.fontFamilies().toStringList() == QStringList{u"Liberation Sans"_s};
     }},
    {"Courier New maps to Liberation Mono", withTables("\\f1 word"), u"word"_s,
     [](const auto& f) {
         return f.fontFamilies().toStringList() == QStringList{u"Liberation Mono"_s};
     }},
    {"MS Sans Serif maps to Liberation Sans", withTables("\\f3 word"), u"word"_s,
     [](const auto& f) {
         return f.fontFamilies().toStringList() == QStringList{u"Liberation Sans"_s};
     }},
    {"an unknown face follows its family", withTables("\\f2 word"), u"word"_s,
     [](const auto& f) {
         // Font 2's face is unknown, so its \froman family picks the serif replacement.
         return f.fontFamilies().toStringList() == QStringList{u"Liberation Serif"_s};
     }},
    {"\\plain resets", withTables("\\b\\i\\fs40\\f1 a\\plain word"), u"word"_s,
     [](const auto& f) {
         // \plain drops bold, italic, the 20-point size and font 1, returning to 12 points and the
         // \deff font rather than to an empty format.
         return !bold(f) && !f.fontItalic() && f.fontPointSize() == 12.0 &&
                f.fontFamilies().toStringList() == QStringList{u"Liberation Sans"_s};
     }},
    {"\\cf colour", withTables("\\cf1 word"), u"word"_s,
     [](const auto& f) { return f.foreground().color() == QColor(255, 0, 0); }},
    {"\\cf0 is automatic", withTables("\\cf1 a\\cf0 word"), u"word"_s,
     [](const auto& f) { return !f.hasProperty(QTextFormat::ForegroundBrush); }},
    {"\\highlight colour", withTables("\\highlight2 word"), u"word"_s,
     [](const auto& f) { return f.background().color() == QColor(0, 0, 255); }},
    {"superscript", withTables("\\super word"), u"word"_s,
     [](const auto& f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; }},
    {"nested groups restore each level", withTables("{\\b{\\i{\\ul x}y}word}"), u"word"_s,
     [](const auto& f) { return bold(f) && !f.fontItalic() && !f.fontUnderline(); }},
};

class RtfFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(RtfFormatTest, FormatsTheWord) {
    QTextDocument document;
    RtfReader::read(GetParam().rtf, document);
    // On failure the whole document text is printed, which shows where the word landed.
    EXPECT_TRUE(GetParam().holds(charFormatOf(document, GetParam().word)))
        << documentText(document).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfFormatTest, testing::ValuesIn(formatCases),
                         [](const auto& param) { return caseName(param.param.name); });

// One paragraph case: holds is a predicate applied to the block format of the paragraph containing
// word.
struct ParagraphCase {
    const char* name;
    QByteArray rtf;
    QString word;
    std::function<bool(const QTextBlockFormat&)> holds;
};

// Lengths come out in pixels at 96 dpi: 15 twips to the pixel.
const ParagraphCase paragraphCases[] = {
    {"\\qc", "{\\rtf1\\qc word\\par}", u"word"_s,
     [](const auto& f) { return f.alignment() == Qt::AlignHCenter; }},
    {"\\qr", "{\\rtf1\\qr word\\par}", u"word"_s,
     [](const auto& f) { return f.alignment() == Qt::AlignRight; }},
    {"\\qj", "{\\rtf1\\qj word\\par}", u"word"_s,
     [](const auto& f) { return f.alignment() == Qt::AlignJustify; }},
    {"\\pard resets the paragraph", "{\\rtf1\\qc\\li720 a\\par\\pard word\\par}", u"word"_s,
     [](const auto& f) { return (f.alignment() & Qt::AlignLeft) && f.leftMargin() == 0; }},
    {"paragraph formatting lasts to \\pard", "{\\rtf1\\qr a\\par word\\par}", u"word"_s,
     [](const auto& f) { return f.alignment() & Qt::AlignRight; }},
    {"indents and spacing", "{\\rtf1\\li720\\ri1440\\fi-360\\sb240\\sa120 word\\par}", u"word"_s,
     [](const auto& f) {
         // Twips divided by 15 give the pixels: 720 → 48, 1440 → 96, -360 → -24, 240 → 16, 120 →
         // 8.
         return f.leftMargin() == 48 && f.rightMargin() == 96 && f.textIndent() == -24 &&
                f.topMargin() == 16 && f.bottomMargin() == 8;
     }},
    {"line spacing as a multiple", "{\\rtf1\\sl360\\slmult1 word\\par}", u"word"_s,
     [](const auto& f) {
         // With \slmult1, \sl counts in 240ths of a line, so 360 is one and a half lines, which Qt
         // expresses as a proportional height of 150 percent.
         return f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 150;
     }},
    {"\\page breaks before the next paragraph", "{\\rtf1 a\\page word}", u"word"_s,
     [](const auto& f) { return f.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore; }},
    {"the paragraph before \\page does not break", "{\\rtf1 word\\page b}", u"word"_s,
     [](const auto& f) { return f.pageBreakPolicy() == QTextFormat::PageBreak_Auto; }},
    {"the break is not inherited", "{\\rtf1 a\\page b\\par word}", u"word"_s,
     [](const auto& f) { return f.pageBreakPolicy() == QTextFormat::PageBreak_Auto; }},
};

class RtfParagraphTest : public testing::TestWithParam<ParagraphCase> {};

TEST_P(RtfParagraphTest, FormatsTheParagraph) {
    QTextDocument document;
    RtfReader::read(GetParam().rtf, document);
    EXPECT_TRUE(GetParam().holds(blockFormatOf(document, GetParam().word)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfParagraphTest, testing::ValuesIn(paragraphCases),
                         [](const auto& param) { return caseName(param.param.name); });

// Only an exact lowercase "{\rtf" at the first byte counts; leading blanks or capitals make the
// input plain.
TEST(RtfReader, RecognisesRtfByItsStart) {
    EXPECT_TRUE(RtfReader::isRtf("{\\rtf1\\ansi x}"));
    EXPECT_FALSE(RtfReader::isRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(RtfReader::isRtf("{\\RTF1 x}"));
    EXPECT_FALSE(RtfReader::isRtf("plain"));
}

// Trace: the leading \page has no paragraph before it, so it breaks nothing. "a" is block 0;
// \page\page leaves an empty block 1 and then "b" at block 2, each breaking before itself. The
// trailing \page has nothing after it, so it adds no page.
TEST(RtfReader, PageBreaksMakeNoEmptyFirstOrLastPageButKeepAnEmptyPageBetween) {
    QTextDocument document;
    RtfReader::read("{\\rtf1\\page a\\page\\page b\\page}", document);
    ASSERT_EQ(documentText(document), u"a\n\nb"_s);
    const auto breaks = [&](int block) {
        return document.findBlockByNumber(block).blockFormat().pageBreakPolicy() ==
               QTextFormat::PageBreak_AlwaysBefore;
    };
    EXPECT_FALSE(breaks(0));
    EXPECT_TRUE(breaks(1));
    EXPECT_TRUE(breaks(2));
}

// The empty middle paragraph keeps \fs16 (8 points) in its block character format, so its line is
// as tall as the text around it rather than the 12-point default.
TEST(RtfReader, AnEmptyLineIsAsHighAsItsParagraphMark) {
    QTextDocument document;
    RtfReader::read("{\\rtf1\\fs16 a\\par\\par b}", document);
    ASSERT_EQ(document.blockCount(), 3);
    EXPECT_EQ(document.findBlockByNumber(1).charFormat().fontPointSize(), 8.0);
}

// An unterminated file must keep everything decoded so far and report complete as false, including
// text inside groups that were never closed.
TEST(RtfReader, ATruncatedFileKeepsWhatWasRead) {
    RtfReadOutcome outcome;
    EXPECT_EQ(textOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b one\\par tw", &outcome), u"one\ntw"_s);
    EXPECT_FALSE(outcome.complete);
    // A \pict group that never closes contributes no text.
    EXPECT_EQ(textOf("{\\rtf1 {\\pict 0a0b", &outcome), QString());
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(textOf("{\\rtf1 ab\\u82", &outcome), u"ab\u0052"_s);
    EXPECT_EQ(textOf("{\\rtf1 ab\\'8", &outcome), u"ab\u0008"_s);
    EXPECT_EQ(textOf("{\\rtf1 ab}", &outcome), u"ab"_s);
    EXPECT_TRUE(outcome.complete);
}

// Groups nested deeper than maximumGroupDepth are dropped as a single skipped group, and the text
// on both sides stays. The braces still balance, so complete stays true.
TEST(RtfReader, GroupsNestedBeyondTheLimitAreLeftOutWhole) {
    const int limit = RtfReader::maximumGroupDepth;
    // The outer \rtf1 group adds one level, so depth extra braces reach a total depth of depth +
    // 1.
    const auto nested = [](int depth) -> QByteArray {
        return "{\\rtf1 a" + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "b}";
    };
    RtfReadOutcome outcome;
    EXPECT_EQ(textOf(nested(limit - 1), &outcome), u"adeepb"_s);
    EXPECT_EQ(outcome.skippedGroups, 0);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(textOf(nested(100000), &outcome), u"ab"_s);
    EXPECT_EQ(outcome.skippedGroups, 1);
    EXPECT_TRUE(outcome.complete);
}

// Builds at least five mebibytes of one-line paragraphs, each ending in \par and CRLF. The source
// line ends are not text, and the final \par opens no empty block, so the block count must equal
// lines.
TEST(RtfReader, ReadsAFiveMegabyteReportWhole) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs18 ";
    int lines = 0;
    while (rtf.size() < 5 * 1024 * 1024) {
        rtf += "{\\b Item " + QByteArray::number(lines) + "}\\tab \\'80 " +
               QByteArray::number(lines * 7) + ",00 {\\cf1\\f1 pe\\'e7a} \\u8211? fim\\par\r\n";
        ++lines;
    }
    rtf += "}";
    QTextDocument document;
    const RtfReadOutcome outcome = RtfReader::read(rtf, document);
    EXPECT_TRUE(outcome.complete);
    ASSERT_EQ(document.blockCount(), lines);
    // The middle and the last lines are both checked, so text lost or shifted partway through
    // would show.
    const int middle = lines / 2;
    const QTextBlock block = document.findBlockByNumber(middle);
    EXPECT_EQ(block.text(),
              u"Item %1\t\u20AC %2,00 pe\u00E7a \u2013 fim"_s.arg(middle).arg(middle * 7));
    EXPECT_TRUE(bold(charFormatOf(document, u"Item %1\t"_s.arg(middle))));
    const QTextCharFormat piece = charFormatOf(document, u"pe\u00E7a"_s);
    EXPECT_EQ(piece.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(piece.fontFamilies().toStringList(), QStringList{u"Liberation Sans"_s});
    // \fs18 set once at the start still holds in the middle of the file: 18 half-points is 9
    // points.
    EXPECT_EQ(piece.fontPointSize(), 9.0);
    EXPECT_EQ(document.lastBlock().text(),
              u"Item %1\t\u20AC %2,00 pe\u00E7a \u2013 fim"_s.arg(lines - 1).arg((lines - 1) * 7));
}

} // namespace

namespace {

// The table of the cell holding `word`, and that cell.
std::pair<QTextTable*, QTextTableCell> cellOf(QTextDocument& document, const QString& word) {
    // A word that is not found gives a null cursor, and then a null table and a default, invalid
    // cell.
    const QTextCursor found = document.find(word);
    QTextTable* table = found.isNull() ? nullptr : found.currentTable();
    return {table, table ? table->cellAt(found) : QTextTableCell()};
}

// Three cells whose right edges are at 1440, 2880 and 4320 twips, each 1440 twips wide, with
// \trgaph108 for the gap.
const QByteArray threeCells = "\\trowd\\trgaph108\\trleft0\\cellx1440\\cellx2880\\cellx4320 ";

} // namespace

// Two rows with the same edges join into one 2 × 3 table. In the expected text each cell paragraph
// sits on its own line, b2's \par splits that cell into two lines, and a blank line stands on each
// side of the table.
TEST(RtfReader, TableRowsBecomeOneTableWithTheCellsEdges) {
    QTextDocument document;
    const QByteArray rtf =
        "{\\rtf1 Antes\\par" + threeCells + "\\pard\\intbl a1\\cell a2\\cell a3\\cell\\row" +
        threeCells + "\\pard\\intbl b1\\cell b2\\par b2x\\cell b3\\cell\\row\\pard Depois\\par}";
    RtfReader::read(rtf, document);
    const auto [table, cell] = cellOf(document, u"b2x"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(cell.row(), 1);
    EXPECT_EQ(cell.column(), 1);
    EXPECT_EQ(documentText(document), u"Antes\n\na1\na2\na3\nb1\nb2\nb2x\nb3\n\nDepois"_s);
    // Each column is 1440 twips wide, which is 96 pixels.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    for (const QTextLength& width : widths) {
        EXPECT_EQ(width.rawValue(), 96.0); // 1440 twips: an inch at 96 dpi
    }
    // \trgaph108 becomes a left padding of 108 / 15 = 7.2 pixels.
    EXPECT_EQ(table->cellAt(0, 0).format().toTableCellFormat().leftPadding(), 108 / 15.0);
    // A row with other edges makes a table of its own.
    const QByteArray twoTables = "{\\rtf1 " + threeCells + "\\intbl a\\cell b\\cell c\\cell\\row" +
                                 "\\trowd\\cellx4320\\intbl wide\\cell\\row}";
    // The second row's only edge is 4320, which differs from threeCells, so it starts a second,
    // one-column table.
    RtfReader::read(twoTables, document);
    EXPECT_NE(cellOf(document, u"a"_s).first, cellOf(document, u"wide"_s).first);
    EXPECT_EQ(cellOf(document, u"wide"_s).first->columns(), 1);
}

// The first row merges cells 1 and 2 across (\clmgf, \clmrg), and its cell 3 starts a vertical
// merge (\clvmgf) that the second row's \clvmrg continues. Only the top and bottom borders of cell
// 1 are given; \brdrw30 is 30 twips, or 2 pixels, and \brdrcf1 picks red.
TEST(RtfReader, TableCellsTakeBordersShadingAlignmentAndMerges) {
    QTextDocument document;
    RtfReader::read(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red200\\green200\\blue200;}"
        "\\trowd\\trqc\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrdb\\clcbpat2\\clvertalc"
        "\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\clshdng5000\\cellx3000"
        "\\pard\\intbl junto\\cell\\cell alto\\cell\\row"
        "\\trowd\\trqc\\clvertalb\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
        "\\pard\\intbl x\\cell y\\cell\\cell\\row}",
        document);
    const auto [table, merged] = cellOf(document, u"junto"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(merged.columnSpan(), 2);
    const QTextTableCellFormat format = merged.format().toTableCellFormat();
    EXPECT_EQ(format.topBorder(), 2.0); // 30 twips
    EXPECT_EQ(format.topBorderBrush().color(), QColor(255, 0, 0));
    EXPECT_EQ(format.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    EXPECT_FALSE(format.hasProperty(QTextFormat::TableCellLeftBorder));
    EXPECT_EQ(format.background().color(), QColor(200, 200, 200));
    EXPECT_EQ(format.verticalAlignment(), QTextCharFormat::AlignMiddle);
    // \clshdng counts hundredths of a percent, so 5000 is a 50 percent shade and gives (128, 128,
    // 128).
    const QTextTableCell tall = cellOf(document, u"alto"_s).second;
    EXPECT_EQ(tall.rowSpan(), 2);
    EXPECT_EQ(tall.format().background().color(), QColor(128, 128, 128)); // half black on white
    EXPECT_EQ(cellOf(document, u"x"_s).second.format().verticalAlignment(),
              QTextCharFormat::AlignBottom);
}

// Long tables are cut into tables of a hundred rows (Qt slows down with a table's size), but
// never inside a vertical merge.
TEST(RtfReader, ALongTableKeepsItsRowsAndMerges) {
    QByteArray rtf = "{\\rtf1 ";
    for (int row = 1; row <= 150; ++row) {
        // Row 99 starts the merge in column 2 and rows 100 to 102 continue it; every other row has
        // no merge.
        const char* merge = row == 99 ? "\\clvmgf" : (row > 99 && row <= 102 ? "\\clvmrg" : "");
        rtf += "\\trowd\\cellx1000" + QByteArray(merge) + "\\cellx2000\\pard\\intbl r" +
               QByteArray::number(row) + "\\cell m" + QByteArray::number(row) + "\\cell\\row";
    }
    rtf += "}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    const auto [first, cell] = cellOf(document, u"m99"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cell.rowSpan(), 4);
    EXPECT_EQ(cellOf(document, u"r102"_s).first, first);
    const QTextTable* last = cellOf(document, u"r150"_s).first;
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, first);
    EXPECT_EQ(last->format().columnWidthConstraints(), first->format().columnWidthConstraints());
    int rows = 0;
    // Counts the rows whose first cell text lies inside some table, so a row lost at a cut would
    // lower the count below 150.
    for (int row = 1; row <= 150; ++row) {
        rows += cellOf(document, u"r%1"_s.arg(row)).first != nullptr;
    }
    EXPECT_EQ(rows, 150);
}

// Every damaged input must still give a non-empty document. The nested row (\itap2) is laid flat
// into the outer first cell with \nestcell as tabs, and "outra" stays in the outer second column.
TEST(RtfReader, DamagedAndNestedTablesReadWithoutACrash) {
    const QByteArray cases[] = {
        // A nested table: shown flat in the outer cell.
        "{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl fora\\par\\itap2 d1\\nestcell d2"
        "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
        "\\itap1 \\cell outra\\cell\\row}",
        "{\\rtf1\\intbl sem linha\\cell\\cell\\cell\\row\\row\\cell}",   // no \trowd
        "{\\rtf1\\trowd\\cellx100\\intbl a\\cell b\\cell c\\cell\\row}", // more cells than defined
        "{\\rtf1\\trowd\\cellx2000\\cellx1000\\intbl a\\cell b\\page c", // edges back, truncated
        "{\\rtf1\\trowd\\clvmrg\\clmrg\\cellx100\\intbl a\\cell\\row\\clvmrg\\cellx-5\\row}",
    };
    for (const QByteArray& rtf : cases) {
        QTextDocument document;
        RtfReader::read(rtf, document);
        EXPECT_FALSE(document.isEmpty()) << rtf.constData();
    }
    QTextDocument nested;
    RtfReader::read(cases[0], nested);
    const auto [table, cell] = cellOf(nested, u"d1"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cell.column(), 0);
    EXPECT_EQ(cellOf(nested, u"outra"_s).second.column(), 1);
    EXPECT_TRUE(documentText(nested).contains(u"d1\td2\t"_s));
}

// Stops come out sorted by position rather than in source order: 720 twips (left) → 48, 2880
// (center) → 192, 5760 (right, dot leader) → 384, and 7200 (decimal, with a comma delimiter) →
// 480. \tb1000 adds no stop.
TEST(RtfReader, TabStopsKeepTheirKindsAndLeaders) {
    QTextDocument document;
    RtfReader::read("{\\rtf1\\pard\\tx720\\tqr\\tldot\\tx5760\\tb1000\\tqc\\tlhyph\\tx2880"
                    "\\tqdec\\tx7200 a\\tab b\\tab c\\par\\pard sem\\par}",
                    document);
    const QTextBlockFormat format = document.begin().blockFormat();
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    ASSERT_EQ(tabs.size(), 4); // \tb is no stop
    EXPECT_EQ(tabs[0].position, 48.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_EQ(tabs[1].position, 192.0);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
    EXPECT_EQ(tabs[3].delimiter, u',');
    EXPECT_TRUE(TabLeaders::hasLeaders(format));
    // \pard clears both the stops and the leaders for the next paragraph.
    EXPECT_TRUE(document.begin().next().blockFormat().tabPositions().isEmpty()); // \pard
    EXPECT_FALSE(TabLeaders::hasLeaders(document.begin().next().blockFormat()));
}

#include "platform/dataset/dataset.h"
#include "platform/system/error.h"
#include "report/band_content.h"
#include "report/font_metrics.h"
#include "report/layout_engine.h"
#include "report/layout_reader.h"
#include "report/text_layout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// Metrics where, at the size below, every character is 1 mm wide, the ascent is 0.75 mm and
// lines are 1.2 mm apart: positions in the tests can be worked out by hand.
constexpr double unitSize = 72.0 / 25.4;

// Built once on first call; callers keep the returned reference, so the engine can hold a pointer
// to it for the whole run.
const FontMetrics& unitMetrics() {
    // Widths and heights are thousandths of the font size: at unitSize (72 / 25.4 pt, one
    // millimetre) a width of 1000 is 1 mm, an ascent of 750 is 0.75 mm and a spacing of 1200 is
    // 1.2 mm. All twelve faces get the same numbers, so whichever face the layout picks measures
    // alike.
    static const FontMetrics metrics = [] {
        FontMetrics::Face face;
        face.widths.fill(1000);
        face.ascent = 750;
        face.lineSpacing = 1200;
        std::array<FontMetrics::Face, 12> faces;
        faces.fill(face);
        return FontMetrics(faces);
    }();
    return metrics;
}

// Courier at unitSize; as every face of unitMetrics is identical, the family only has to be a
// valid one.
Font unitFont() {
    Font font;
    font.family = FontFamily::Courier;
    font.sizePt = unitSize;
    return font;
}

// Breaks with the unit metrics and keeps only the line texts, so a width of n mm holds exactly n
// characters and the expected splits can be counted by eye.
std::vector<QString> lineTexts(const QString& text, double width, bool wrap = true) {
    std::vector<QString> result;
    for (const auto& line : TextLayout(unitMetrics()).breakLines(text, unitFont(), width, wrap)) {
        result.push_back(line.text);
    }
    return result;
}

// The operations of one kind on a page, in drawing order.
template <typename Op> std::vector<Op> opsOf(const Page& page) {
    // Collects matching alternatives of the PageOp variant by value, keeping page order so index 0
    // is the first one drawn.
    std::vector<Op> result;
    for (const PageOp& op : page.ops) {
        if (const auto* found = std::get_if<Op>(&op)) {
            result.push_back(*found);
        }
    }
    return result;
}

std::vector<TextOp> texts(const Page& page) {
    return opsOf<TextOp>(page);
}

const TextOp* findText(const Page& page, const QString& text) {
    for (const PageOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op); t != nullptr && t->text == text) {
            return t;
        }
    }
    return nullptr;
}

// A 100 x 100 mm page with 10 mm margins (80 x 80 printable) in the unit font.
QByteArray layoutXml(const QByteArray& bands) {
    // Seventeen significant digits turn the double back into the same double when parsed, so
    // letters measure exactly 1 mm and EXPECT_DOUBLE_EQ on positions holds.
    const QByteArray size = QByteArray::number(unitSize, 'g', 17);
    QByteArray xml =
        "<report><page size=\"custom\" width=\"100\" height=\"100\" margin-left=\"10\" "
        "margin-top=\"10\" margin-right=\"10\" margin-bottom=\"10\"/>" +
        bands + "</report>";
    // Replaces every occurrence of "SIZE" in the whole document, so the placeholder must not
    // appear in any literal text the tests want to see drawn.
    return xml.replace("SIZE", size);
}

// Records n1 to nN, each added by append, setField, post. With a count of 0 the dataset still has
// its nome field, which empty-data tests need for the field to resolve.
Dataset names(int count) {
    Dataset dataset(u"cds_endereco"_s);
    dataset.addTextField(u"nome"_s, 100);
    for (int i = 1; i <= count; ++i) {
        dataset.append();
        dataset.setField(u"nome"_s, u"n%1"_s.arg(i));
        dataset.post();
    }
    return dataset;
}

} // namespace

// At the unit size a width of n mm fits n letters: "aaa bbb" is seven letters and fits 7 mm
// exactly, a word longer than the width is cut into chunks of that width, and \r, \r\n and \n each
// end one line.
TEST(TextLayout, BreaksLinesBetweenWordsInsideLongWordsAndAtLineEnds) {
    using Lines = std::vector<QString>;
    EXPECT_EQ(lineTexts(u"aaa bbb ccc"_s, 7), (Lines{u"aaa bbb"_s, u"ccc"_s}));
    EXPECT_EQ(lineTexts(u"aaa bbb"_s, 7), (Lines{u"aaa bbb"_s})); // exactly fits
    EXPECT_EQ(lineTexts(u"ab abcdefghij"_s, 4), (Lines{u"ab"_s, u"abcd"_s, u"efgh"_s, u"ij"_s}));
    EXPECT_EQ(lineTexts(u"rua x\rcidade\r\ncep\nfim"_s, 50),
              (Lines{u"rua x"_s, u"cidade"_s, u"cep"_s, u"fim"_s}));
    EXPECT_EQ(lineTexts(u"\rsecond"_s, 50), (Lines{QString(), u"second"_s})); // empty first line
    EXPECT_EQ(lineTexts(u"a\tb"_s, 50), (Lines{u"a b"_s})); // controls print blank
    EXPECT_EQ(lineTexts(u"no wrap at all here"_s, 5, false), (Lines{u"no wrap at all here"_s}));
}

// A box's top plus 0.75 gives the first baseline and each further line is 1.2 mm lower.
TEST(TextLayout, PlacesAlignedLinesOneLineHeightApart) {
    TextElement element;
    element.font = unitFont();
    const TextLayout layout(unitMetrics());
    const auto place = [&](const QString& text, const Box& box) {
        std::vector<TextOp> ops;
        layout.place(layout.fit(text, element, box), element, box, ops);
        return ops;
    };

    element.alignment = Alignment::Right;
    // "ab" is 2 mm in an 8 mm box at x 10, so right alignment starts it at 10 + 8 - 2 = 16; the
    // third line sits at 20 + 2 * 1.2 + 0.75 = 23.15. The 3.4 mm height is two spacings plus one
    // letter, exactly enough for three lines.
    auto ops = place(u"ab\ncd\nef"_s, Box{10, 20, 8, 3.4});
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_DOUBLE_EQ(ops[0].x, 16);
    EXPECT_DOUBLE_EQ(ops[0].baseline, 20.75);
    EXPECT_DOUBLE_EQ(ops[2].baseline, 23.15);

    element.alignment = Alignment::Center;
    // Centred: (8 - 2) / 2 = 3 mm in from x 10 gives 13.
    ops = place(u"ab"_s, Box{10, 20, 8, 1});
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_DOUBLE_EQ(ops[0].x, 13);

    element.alignment = Alignment::Justify;
    // Word spacing is stored in points: 0.5 mm per blank times 72 / 25.4. The last line of a
    // justified paragraph is left at its natural spacing.
    ops = place(u"aa bb cc dd"_s, Box{0, 0, 9, 10});
    ASSERT_EQ(ops.size(), 2u); // "aa bb cc" (8 mm) widened to 9 mm over two blanks; "dd" not
    EXPECT_NEAR(ops[0].wordSpacingPt, 0.5 * 72 / 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(ops[1].wordSpacingPt, 0);
}

// At a size of s points the unit font's letters are s * 25.4 / 72 mm wide and tall and its
// lines 1.2 times that apart.
TEST(TextLayout, ShrinksInQuarterPointsDownToTheMinimumSize) {
    // expectedPt is the size fit settles on, fits whether that size fits the box, lines how many
    // lines it returns.
    struct Case {
        const char* name;
        QString text;
        double width, height;
        bool wrap;
        double sizePt, minSizePt;
        double expectedPt;
        bool fits;
        std::size_t lines;
    };
    // Sizes step down by a quarter point and stop at the first that fits. For ten letters in 10
    // mm: 10 * s * 25.4 / 72 <= 10 gives s <= 2.834, so 2.75. With a minimum of 3 it stops at 3
    // and reports no fit. Three lines need 3.4 letter heights: 3.4 * s * 25.4 / 72 <= 3 gives s <=
    // 2.54, so 2.5. A minimum of 0 means no shrinking at all. For "aaaa bbbb", 3.25 pt makes nine
    // letters 10.3 mm, too wide, while 3 pt makes them 9.5 mm on one line.
    const Case cases[] = {
        {"fits at its size", u"abc"_s, 10, 10, true, 4, 1, 4, true, 1},
        // 10 letters in 10 mm: at most 2.83 pt.
        {"too wide without wrapping", u"abcdefghij"_s, 10, 10, false, 4, 1, 2.75, true, 1},
        {"too wide, minimum above", u"abcdefghij"_s, 10, 10, false, 4, 3, 3, false, 1},
        // Three lines need 3.4 letter heights: at most 2.50 pt in 3 mm.
        {"too many lines", u"ab\ncd\nef"_s, 50, 3, true, 4, 1, 2.5, true, 3},
        {"no minimum: keeps its size", u"ab\ncd\nef"_s, 50, 3, true, 4, 0, 4, false, 3},
        // Two lines of "aaaa" and "bbbb" never fit 1.5 mm; one line of 9 letters does at 3 pt.
        {"wrapping onto fewer lines", u"aaaa bbbb"_s, 10, 1.5, true, 4, 1, 3, true, 1},
        {"blank lines at the end need no room", u"ab\n\n\r\n"_s, 50, 1.5, true, 4, 0, 4, true, 1},
        {"an empty text fits any box", QString(), 0, 0, true, 4, 0, 4, true, 0},
    };
    // Only size, minimum and wrap change between cases; the family is fixed so the unit metrics
    // apply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextElement element;
        element.font.family = FontFamily::Courier;
        element.font.sizePt = c.sizePt;
        element.minSizePt = c.minSizePt;
        element.wrap = c.wrap;
        const TextLayout::Fitted fitted =
            TextLayout(unitMetrics()).fit(c.text, element, Box{0, 0, c.width, c.height});
        EXPECT_DOUBLE_EQ(fitted.font.sizePt, c.expectedPt);
        EXPECT_EQ(fitted.fits, c.fits);
        EXPECT_EQ(fitted.lines.size(), c.lines);
    }
}

// Printable width 80 mm less two 5 mm gaps leaves three columns of 70 / 3 mm. Rows start 30 + 2 mm
// apart: 10, 42, then 74, whose 104 mm bottom passes the 90 mm margin, so records 7 onwards go to
// page 2. The link is added in capitals while the layout names it in lower case, so link names
// must match regardless of case.
TEST(LayoutEngine, FillsColumnsThenRowsAndBreaksPages) {
    // Three 30 mm rows do not fit in 80 mm: the third row goes to page 2.
    const Layout layout = LayoutReader::read(
        layoutXml("<detail link=\"rds_endereco\" height=\"30\" columns=\"3\" column-gap=\"5\" "
                  "row-gap=\"2\"><text x=\"1\" y=\"0\" width=\"20\" height=\"5\" "
                  "size=\"SIZE\">${rds_endereco.nome}</text></detail>"),
        u"t.rav"_s);
    const Dataset dataset = names(7);
    DataLinks links;
    links.add(u"RDS_ENDERECO"_s, &dataset);
    const ReportParameters parameters;
    // The metrics pointer makes the engine measure with the unit font instead of its default
    // metrics.
    const auto report = LayoutEngine(layout, parameters, links, &unitMetrics()).run();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->pages.size(), 2u);
    // Columns 70 / 3 = 23.33 mm wide and 5 mm apart, from the left margin.
    const double column = 70.0 / 3;
    struct Where {
        QString name;
        std::size_t page;
        double x;
        double top;
    };
    const Where expected[] = {
        {u"n1"_s, 0, 11, 10}, {u"n3"_s, 0, 11 + 2 * (column + 5), 10},
        {u"n4"_s, 0, 11, 42}, {u"n6"_s, 0, 11 + 2 * (column + 5), 42},
        {u"n7"_s, 1, 11, 10},
    };
    for (const Where& w : expected) {
        const TextOp* op = findText(report->pages[w.page], w.name);
        ASSERT_NE(op, nullptr) << w.name.toStdString();
        EXPECT_NEAR(op->x, w.x, 1e-9) << w.name.toStdString();
        EXPECT_NEAR(op->baseline, w.top + 0.75, 1e-9) << w.name.toStdString();
    }
    EXPECT_EQ(texts(report->pages[0]).size(), 6u);
    EXPECT_EQ(texts(report->pages[1]).size(), 1u);
}

// The parameter is set as EMPRESA and read as ${empresa}, so parameter names also match regardless
// of case.
TEST(LayoutEngine, HeadersFootersPageNumbersTitleAndSummary) {
    const Layout layout = LayoutReader::read(
        layoutXml("<page-header height=\"5\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\">${empresa} ${rds_endereco.nome}</text></page-header>"
                  "<title height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\">Title</text></title>"
                  "<detail link=\"rds_endereco\" height=\"20\"><text x=\"0\" y=\"0\" width=\"80\" "
                  "height=\"2\" size=\"SIZE\">${rds_endereco.nome} p${page}</text></detail>"
                  "<summary height=\"30\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\">Total</text></summary>"
                  "<page-footer height=\"5\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\" align=\"right\">${page}/${pages}</text></page-footer>"),
        u"t.rav"_s);
    const Dataset dataset = names(4);
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    ReportParameters parameters;
    parameters.set(u"EMPRESA"_s, u"Loja"_s);
    const auto report = LayoutEngine(layout, parameters, links, &unitMetrics()).run();
    // The footer band spans 85-90, which is why a fourth 20 mm row at 85 cannot stay on page 1.
    ASSERT_TRUE(report);
    // Page 1: header 10-15, title 15-25, rows at 25, 45, 65 (65 + 20 = 85 = footer top);
    // page 2: row 4 at 15, then the summary (30 mm) at 35 fits above 85.
    ASSERT_EQ(report->pages.size(), 2u);
    // Both page headers show the first record, and each footer shows its page over a total that is
    // only known once all pages are laid out.
    for (std::size_t i = 0; i < 2; ++i) {
        const Page& page = report->pages[i];
        // The header reads the first record outside the detail band.
        EXPECT_NE(findText(page, u"Loja n1"_s), nullptr);
        const TextOp* footer = findText(page, u"%1/2"_s.arg(i + 1));
        ASSERT_NE(footer, nullptr);
        // "1/2" is 3 mm wide, so right alignment in the 80 mm box from x 10 puts it at 90 - 3.
        EXPECT_DOUBLE_EQ(footer->x, 87); // right-aligned after "${pages}" was known
        EXPECT_DOUBLE_EQ(footer->baseline, 85.75);
    }
    EXPECT_NE(findText(report->pages[0], u"Title"_s), nullptr);
    // The title band is drawn on the first page only, so page 2's first row starts right under the
    // header at 15.
    EXPECT_EQ(findText(report->pages[1], u"Title"_s), nullptr);
    EXPECT_DOUBLE_EQ(findText(report->pages[0], u"n3 p1"_s)->baseline, 65.75);
    EXPECT_DOUBLE_EQ(findText(report->pages[1], u"n4 p2"_s)->baseline, 15.75);
    EXPECT_DOUBLE_EQ(findText(report->pages[1], u"Total"_s)->baseline, 35.75);
}

// Each 200 mm row is far taller than the 80 mm of room; what it holds is drawn near its top and
// the rest of its height does not spill onto further pages.
TEST(LayoutEngine, ASummaryThatDoesNotFitStartsAPageAndEmptyRoomPastAPageEndIsDropped) {
    const Layout layout = LayoutReader::read(
        layoutXml("<detail link=\"rds_endereco\" height=\"200\"><text x=\"0\" y=\"0\" "
                  "width=\"80\" height=\"2\" size=\"SIZE\">${rds_endereco.nome}</text></detail>"
                  "<summary height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\">Total</text></summary>"),
        u"t.rav"_s);
    const Dataset dataset = names(2);
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    const auto report = LayoutEngine(layout, {}, links, &unitMetrics()).run();
    ASSERT_TRUE(report);
    // Row 2 is drawn on page 2 and the 10 mm summary only appears on page 3.
    ASSERT_EQ(report->pages.size(), 3u); // one page per oversized row, then the summary
    EXPECT_NE(findText(report->pages[1], u"n2"_s), nullptr);
    EXPECT_NE(findText(report->pages[2], u"Total"_s), nullptr);
}

// With no records the detail band is not drawn at all, and a field read outside it resolves to an
// empty string instead of failing.
TEST(LayoutEngine, NoRecordsGiveOnePageAndEmptyFields) {
    const Layout layout = LayoutReader::read(
        layoutXml("<page-header height=\"5\"><text x=\"0\" y=\"0\" width=\"80\" height=\"2\" "
                  "size=\"SIZE\">[${rds_endereco.nome}]</text></page-header>"
                  "<detail link=\"rds_endereco\" height=\"20\"><text x=\"0\" y=\"0\" width=\"80\" "
                  "height=\"2\" size=\"SIZE\">${rds_endereco.nome}</text></detail>"),
        u"t.rav"_s);
    const Dataset dataset = names(0);
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    const auto report = LayoutEngine(layout, {}, links, &unitMetrics()).run();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->pages.size(), 1u);
    ASSERT_EQ(texts(report->pages[0]).size(), 1u);
    EXPECT_EQ(texts(report->pages[0])[0].text, u"[]"_s);
}

TEST(LayoutEngine, StopsWhenThePageCallbackSaysSo) {
    const Layout layout =
        LayoutReader::read(layoutXml("<detail link=\"rds_endereco\" height=\"50\"/>"), u"t.rav"_s);
    const Dataset dataset = names(10); // one record per page
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    std::vector<int> started;
    // The callback receives each page number as it starts, from 1; returning false stops the run.
    const auto report = LayoutEngine(layout, {}, links, &unitMetrics()).run([&](int page) {
        started.push_back(page);
        return page < 3;
    });
    // Stopping discards everything: no partial report comes back, only an empty result.
    EXPECT_FALSE(report.has_value());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
}

// Each layout here reads without error; the unknown link, the unknown dataset and the unknown
// field of a known link only fail when the engine runs and resolves them.
TEST(LayoutEngine, LinksAndFieldsTheProjectDoesNotOfferFailTheRun) {
    const Dataset dataset = names(1);
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    const char* faults[] = {
        "<detail link=\"rvds_promissoria\" height=\"5\"/>",
        "<title height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"9\">"
        "${rds_logo.logo_empresa}</text></title>",
        "<title height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"9\">"
        "${rds_endereco.telefone}</text></title>",
    };
    for (const char* fault : faults) {
        const Layout layout = LayoutReader::read(layoutXml(fault), u"t.rav"_s);
        EXPECT_THROW(LayoutEngine(layout, {}, links, &unitMetrics()).run(), Error) << fault;
    }
}

namespace {

// Always links the dataset as rds_endereco and dereferences the run's result, which assumes no
// stop was requested.
PagedReport runLayout(const QByteArray& bands, const Dataset& dataset,
                      const ReportParameters& parameters = {}) {
    const Layout layout = LayoutReader::read(layoutXml(bands), u"t.rav"_s);
    DataLinks links;
    links.add(u"rds_endereco"_s, &dataset);
    return *LayoutEngine(layout, parameters, links, &unitMetrics()).run();
}

std::vector<RectOp> rects(const Page& page) {
    return opsOf<RectOp>(page);
}

// Starts from an empty names dataset to reuse its nome field, then adds the given values in order.
Dataset namesOf(const QStringList& values) {
    Dataset dataset = names(0);
    for (const QString& value : values) {
        dataset.append();
        dataset.setField(u"nome"_s, value);
        dataset.post();
    }
    return dataset;
}

} // namespace

// Three lines need 1 + 2 * 1.2 = 3.4 mm against a 1 mm box, so the text grows by 2.4 mm. "beside"
// is on the same row and keeps 11.75; the line at 5 and "below" at 6 move down by 2.4 to 17.4 and
// 10 + 6 + 2.4 + 0.75; the frame around it all grows to 12.4 mm.
TEST(LayoutEngine, AGrowingTextMovesWhatIsBelowItAndStretchesTheFrameAroundIt) {
    // Row 1's name takes three lines of 1.2 mm in a box of one line: it grows by 2.4 mm.
    const PagedReport report = runLayout(
        "<detail link=\"rds_endereco\" height=\"10\">"
        "<rect x=\"0\" y=\"0\" width=\"80\" height=\"10\"/>"
        "<text x=\"1\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\" "
        "grow=\"true\">${rds_endereco.nome}</text>"
        "<text x=\"20\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\">beside</text>"
        "<line x1=\"0\" y1=\"5\" x2=\"80\" y2=\"5\"/>"
        "<text x=\"1\" y=\"6\" width=\"30\" height=\"1\" size=\"SIZE\">below</text></detail>",
        namesOf({u"aaaaaaaaa bbbbbbbbb ccccccccc"_s, u"x"_s}));
    ASSERT_EQ(report.pages.size(), 1u);
    const Page& page = report.pages[0];
    const std::vector<TextOp> lines = texts(page);
    struct Where {
        QString text;
        double baseline;
    };
    const Where expected[] = {
        {u"aaaaaaaaa"_s, 11.75}, {u"ccccccccc"_s, 14.15}, {u"beside"_s, 11.75},
        {u"below"_s, 19.15},     {u"x"_s, 24.15}, // row 2 starts at 10 + 12.4
    };
    for (const Where& w : expected) {
        const TextOp* op = findText(page, w.text);
        ASSERT_NE(op, nullptr) << w.text.toStdString();
        EXPECT_NEAR(op->baseline, w.baseline, 1e-9) << w.text.toStdString();
    }
    const std::vector<RectOp> frames = rects(page);
    ASSERT_EQ(frames.size(), 2u);
    // Only row 1's frame stretches; row 2 holds "x" on one line, so its frame keeps the layout's
    // 10 mm and its line sits at 22.4 + 5.
    EXPECT_NEAR(frames[0].box.height, 12.4, 1e-9);
    EXPECT_NEAR(frames[1].box.y, 22.4, 1e-9);
    EXPECT_NEAR(frames[1].box.height, 10, 1e-9);
    std::vector<double> lineHeights;
    for (const PageOp& op : page.ops) {
        if (const auto* line = std::get_if<LineOp>(&op)) {
            lineHeights.push_back(line->y1);
        }
    }
    ASSERT_EQ(lineHeights.size(), 2u);
    EXPECT_NEAR(lineHeights[0], 17.4, 1e-9);
    EXPECT_NEAR(lineHeights[1], 27.4, 1e-9);
}

// Lines are joined with \r, which breaks lines like \n. The grown text is 1 + 99 * 1.2 = 119.8 mm,
// so the title grows by 117.8 mm and cannot fit the 72 mm between header and footer.
TEST(LayoutEngine, ABandTallerThanTheRoomLeftContinuesOnTheNextPages) {
    QStringList hundred;
    for (int n = 1; n <= 100; ++n) {
        hundred.append(u"L%1"_s.arg(n));
    }
    ReportParameters parameters;
    parameters.set(u"texto"_s, hundred.join(u'\r'));
    // Room between header and footer: 14 to 86 mm. The 100 lines need 119.8 mm.
    const PagedReport report = runLayout(
        "<page-header height=\"4\"><text x=\"0\" y=\"0\" width=\"80\" height=\"1\" "
        "size=\"SIZE\">Head ${page}</text></page-header>"
        "<title height=\"6\"><rect x=\"0\" y=\"0\" width=\"80\" height=\"6\"/>"
        "<text x=\"0\" y=\"0\" width=\"80\" height=\"2\" size=\"SIZE\" "
        "grow=\"true\">${texto}</text>"
        "<text x=\"0\" y=\"4\" width=\"80\" height=\"1\" size=\"SIZE\">after</text></title>"
        "<page-footer height=\"4\"><text x=\"0\" y=\"3\" width=\"80\" height=\"1\" "
        "size=\"SIZE\">Foot ${page}/${pages}</text></page-footer>",
        names(0), parameters);
    // The header and footer repeat on the continuation page, and the footer's page total counts
    // it.
    ASSERT_EQ(report.pages.size(), 2u);
    for (int page = 1; page <= 2; ++page) {
        const Page& ops = report.pages[static_cast<std::size_t>(page - 1)];
        EXPECT_NE(findText(ops, u"Head %1"_s.arg(page)), nullptr) << page;
        EXPECT_NE(findText(ops, u"Foot %1/2"_s.arg(page)), nullptr) << page;
    }
    // Lines 1 to 60 end above 86 mm; line 61 opens page 2 under its header.
    EXPECT_NEAR(findText(report.pages[0], u"L60"_s)->baseline, 14 + 59 * 1.2 + 0.75, 1e-9);
    EXPECT_EQ(findText(report.pages[0], u"L61"_s), nullptr);
    EXPECT_NEAR(findText(report.pages[1], u"L61"_s)->baseline, 14.75, 1e-9);
    EXPECT_NE(findText(report.pages[1], u"L100"_s), nullptr);
    // What lay below the text follows it; the frame is cut at the page end and goes on.
    EXPECT_NEAR(findText(report.pages[1], u"after"_s)->baseline, 14 + 49.8 + 0.75, 1e-9);
    ASSERT_EQ(rects(report.pages[0]).size(), 1u);
    EXPECT_NEAR(rects(report.pages[0])[0].box.y + rects(report.pages[0])[0].box.height, 86, 1e-9);
    ASSERT_EQ(rects(report.pages[1]).size(), 1u);
    EXPECT_NEAR(rects(report.pages[1])[0].box.y, 14, 1e-9);
    // The frame grew from 6 to 123.8 mm: 72 mm on page 1 and the remaining 51.8 on page 2.
    EXPECT_NEAR(rects(report.pages[1])[0].box.height, 51.8, 1e-9);
}

// Without a footer the room ends at 90. With 10 mm titles page 1 holds rows at 30, 50 and 70,
// later pages rows at 20, 40 and 60 under the repeated detail header, then the 30 mm summary if it
// fits.
TEST(LayoutEngine, TheDetailHeaderRepeatsOnEveryPageTheRowsContinueOn) {
    // Header 10-15; title 15-25 (or 15-75); 20 mm rows under a 5 mm detail header; footer at 90.
    struct Case {
        const char* name;
        int records;
        int titleHeight;
        std::vector<std::size_t> rowsPerPage;
        std::vector<bool> headerOnPage;
    };
    // Six records fill pages 1 and 2, so the summary alone opens page 3 without a detail header.
    // With a 60 mm title the header would end at 80 and its row overrun 90, so the header moves
    // with the row instead of standing alone. With no records the header is still drawn once
    // before the summary.
    const Case cases[] = {
        {"rows on three pages", 7, 10, {3, 3, 1}, {true, true, true}},
        {"the summary alone on the last page", 6, 10, {3, 3, 0}, {true, true, false}},
        {"the header goes with the first row", 1, 60, {0, 1}, {false, true}},
        {"no records: the header still shows once", 0, 10, {0}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList values;
        for (int n = 1; n <= c.records; ++n) {
            values.append(u"row%1"_s.arg(n));
        }
        const PagedReport report = runLayout(
            "<page-header height=\"5\"/><title height=\"" + QByteArray::number(c.titleHeight) +
                "\"/><detail-header height=\"5\"><text x=\"0\" y=\"0\" width=\"80\" height=\"1\" "
                "size=\"SIZE\">Columns</text></detail-header>"
                "<detail link=\"rds_endereco\" height=\"20\"><text x=\"0\" y=\"0\" width=\"80\" "
                "height=\"1\" size=\"SIZE\">${rds_endereco.nome}</text></detail>"
                "<summary height=\"30\"><text x=\"0\" y=\"0\" width=\"80\" height=\"1\" "
                "size=\"SIZE\">Total</text></summary>",
            namesOf(values));
        ASSERT_EQ(report.pages.size(), c.rowsPerPage.size());
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            std::size_t rows = 0;
            for (const TextOp& text : texts(report.pages[i])) {
                rows += text.text.startsWith(u"row"_s) ? 1 : 0;
            }
            EXPECT_EQ(rows, c.rowsPerPage[i]) << "page " << i + 1;
            const TextOp* header = findText(report.pages[i], u"Columns"_s);
            EXPECT_EQ(header != nullptr, c.headerOnPage[i]) << "page " << i + 1;
            // The first page is skipped here because its detail header sits under the title, not
            // under the page header.
            if (header != nullptr && i > 0) {
                EXPECT_NEAR(header->baseline, 15.75, 1e-9); // right under the page header
            }
        }
        EXPECT_NE(findText(report.pages.back(), u"Total"_s), nullptr);
    }
}

// Errors are matched by containment, so each case checks only the part naming the element, value
// or record.
TEST(LayoutEngine, AValueThatCannotBeShownFailsTheRunNamingLayoutFieldAndRecord) {
    ReportParameters parameters;
    parameters.set(u"cliente"_s, u"um nome longo demais"_s);
    struct Case {
        const char* name;
        QByteArray bands;
        QString message;
    };
    // The third record, "um nome longo", wraps to three lines needing 3.4 mm in a 1 mm box; with
    // no minimum size the element is tried only at its own size, which the message prints to three
    // decimals. Records are counted from 1. The second case reports its minimum size of 1.5 pt;
    // the fourth names only the literal "/" around the page numbers. A 300 pt letter is about
    // 105.8 mm tall, more than the 80 mm page room, which gets its own message.
    const Case cases[] = {
        {"a field of the third record",
         "<detail link=\"rds_endereco\" height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" "
         "height=\"1\" size=\"SIZE\">${rds_endereco.nome}</text></detail>",
         u"O layout de relatório \"t.rav\" não consegue mostrar o valor de rds_endereco.nome no "
         u"registro 3 da ligação de dados \"rds_endereco\": não cabe na sua caixa de 5 x 1 mm nem "
         u"com 2.835 pt."_s},
        {"a parameter at its minimum size",
         "<title height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"1\" size=\"4\" "
         "min-size=\"1.5\">${cliente}:</text></title>",
         u"não consegue mostrar o valor de cliente: não cabe na sua caixa de 5 x 1 mm nem com 1.5 pt."_s},
        {"the layout's own text, too wide without wrapping",
         "<summary height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"1\" size=\"SIZE\" "
         "wrap=\"false\">Total geral</text></summary>",
         u"não consegue mostrar o texto \"Total geral\""_s},
        {"a page number in a box too small",
         "<page-footer height=\"5\"><text x=\"0\" y=\"0\" width=\"2\" height=\"1\" size=\"SIZE\" "
         "wrap=\"false\">${page}/${pages}</text></page-footer>",
         u"não consegue mostrar o texto \"/\""_s},
        {"one line taller than a page",
         "<title height=\"5\"><text x=\"0\" y=\"0\" width=\"80\" height=\"5\" size=\"300\" "
         "grow=\"true\">x</text></title>",
         u"O layout de relatório \"t.rav\" tem um elemento mais alto que o espaço de uma página "
         u"(80 mm)."_s},
    };
    // The same three records and the same cliente parameter serve every case; cases without a
    // detail band never read the records.
    const Dataset dataset = namesOf({u"ab"_s, u"cd"_s, u"um nome longo"_s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = LayoutReader::read(layoutXml(c.bands), u"t.rav"_s);
        DataLinks links;
        links.add(u"rds_endereco"_s, &dataset);
        try {
            LayoutEngine(layout, parameters, links, &unitMetrics()).run();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().contains(c.message)) << error.text().toStdString();
        }
    }
}

// A wraps to three lines and grows 2.4 mm, B to two lines and 1.2 mm. The box from 0 to 8 beside
// them grows by the larger 2.4 to 10.4 while "right" inside it stays at 10 + 3 + 0.75. The line at
// 9 spans all columns and moves 2.4; "below" under B moves by 2.4 as well, not by B's own 1.2.
TEST(LayoutEngine, GrowthPushesItsOwnColumnByTheMostAndStretchesBoxesBesideIt) {
    // A grows by 2.4 mm and B by 1.2 mm side by side; the box in the third column stretches
    // with them, the text inside it stays; the line across takes the larger push.
    const PagedReport report =
        runLayout("<detail link=\"rds_endereco\" height=\"10\">"
                  "<text x=\"0\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\" grow=\"true\">"
                  "aaaaaaaaa bbbbbbbbb ccccccccc</text>"
                  "<text x=\"20\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\" grow=\"true\">"
                  "ddddddddd eeeeeeeee</text>"
                  "<rect x=\"40\" y=\"0\" width=\"10\" height=\"8\"/>"
                  "<text x=\"41\" y=\"3\" width=\"8\" height=\"1\" size=\"SIZE\">right</text>"
                  "<line x1=\"0\" y1=\"9\" x2=\"80\" y2=\"9\"/>"
                  "<text x=\"20\" y=\"9.5\" width=\"10\" height=\"1\" size=\"SIZE\">below</text>"
                  "</detail>",
                  namesOf({u"one"_s}));
    ASSERT_EQ(report.pages.size(), 1u);
    const Page& page = report.pages[0];
    EXPECT_NEAR(findText(page, u"right"_s)->baseline, 13.75, 1e-9);
    EXPECT_NEAR(findText(page, u"below"_s)->baseline, 10 + 9.5 + 2.4 + 0.75, 1e-9);
    ASSERT_EQ(rects(page).size(), 1u);
    EXPECT_NEAR(rects(page)[0].box.height, 10.4, 1e-9);
    for (const PageOp& op : page.ops) {
        if (const auto* line = std::get_if<LineOp>(&op)) {
            EXPECT_NEAR(line->y1, 10 + 9 + 2.4, 1e-9);
        }
    }
}

// All lines share paragraph 7, which marks them as one text so the two-line rule applies across
// them.
TEST(BandContent, CutsBetweenLinesKeepingTwoOfATextOnEachSideAndSplittingBoxes) {
    // A box from 0 to 12 around a text of `lines` lines, 1 mm tall, one per 2 mm from 1 mm.
    const auto band = [](int lines) {
        BandContent content;
        content.height = 12;
        content.items.push_back({RectOp{{0, 0, 10, 12}, 0.5, Qt::black, {}}, 0, 12, true});
        for (int i = 0; i < lines; ++i) {
            const double top = 1 + 2 * i;
            // Built in place, as the engine builds its items.
            BandItem& item = content.items.emplace_back();
            item.content.emplace<PageOp>(TextOp{0, top + 0.75, {}, Qt::black, u"l"_s, 0});
            item.top = top;
            item.bottom = top + 1;
            item.paragraph = 7;
        }
        return content;
    };
    struct Case {
        const char* name;
        int lines;
        double room;
        double cut;
    };
    const Case cases[] = {
        {"between two lines", 5, 6.5, 6.5}, // lines 1-3 stay, 4-5 go on
        {"not through a line", 5, 5.5, 5},  // line 3 (5-6) would be cut
        {"no lone last line", 5, 8.5, 7},   // 4 lines above, 1 below: 3 and 2
        // The text moves whole, and as nothing else is above it, so does the band.
        {"no lone first line", 5, 2.5, 0},
        {"a short text moves whole", 3, 4.5, 0},           // 2 + 1 cannot keep two on each side
        {"only a sliver of the box", 5, 0.8, 0},           // no line above the cut
        {"a lone line when nothing else fits", 3, 2.5, 2}, // only line 1 fits, at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandContent content = band(c.lines);
        if (std::string_view(c.name) == "a lone line when nothing else fits") {
            content.items.erase(content.items.begin()); // no box: the first line starts at 1
            content.moveDown(-1);
        }
        EXPECT_DOUBLE_EQ(content.cutAt(c.room), c.cut);
    }

    // The box is cut: its upper part stays, the rest goes on with the room it had above its
    // first line (1 mm) before the line carried over.
    BandContent content = band(5);
    // takeTop removes the upper part from content and returns it; content keeps what goes on.
    const BandContent top = content.takeTop(5);
    EXPECT_DOUBLE_EQ(top.height, 5);
    ASSERT_EQ(top.items.size(), 3u);
    EXPECT_DOUBLE_EQ(std::get<RectOp>(std::get<PageOp>(top.items[0].content)).box.height, 5);
    EXPECT_DOUBLE_EQ(content.height, 8);
    ASSERT_EQ(content.items.size(), 4u);
    const RectOp& rest = std::get<RectOp>(std::get<PageOp>(content.items[0].content));
    EXPECT_DOUBLE_EQ(rest.box.y, 0);
    EXPECT_DOUBLE_EQ(rest.box.height, 8);
    EXPECT_DOUBLE_EQ(content.items[1].top, 1);
}

namespace {

// The x of the first line of text `text` on the page; -1 when it is not drawn.
double xOf(const Page& page, const QString& text) {
    // -1 cannot be a drawn x here, as every element starts at or right of the 10 mm left margin.
    const TextOp* op = findText(page, text);
    return op != nullptr ? op->x : -1;
}

std::vector<LineOp> lines(const Page& page) {
    return opsOf<LineOp>(page);
}

} // namespace

// A condition is blank when, after substitution, it holds only blanks and control characters. "
// ${marca} " is still blank when marca is, while "x${marca}" never is, so both records always draw
// their line.
TEST(LayoutEngine, AnElementIsDrawnOnlyWhenItsConditionIsNotBlank) {
    // A text, a box and a line under one parameter's condition; a text under the record's.
    const QByteArray bands =
        "<detail link=\"rds_endereco\" height=\"5\">"
        "<text x=\"0\" y=\"0\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "visible-if=\"${marca}\">brand</text>"
        "<rect x=\"30\" y=\"0\" width=\"5\" height=\"2\" visible-if=\" ${marca} \"/>"
        "<line x1=\"40\" y1=\"0\" x2=\"50\" y2=\"0\" visible-if=\"x${marca}\"/>"
        "<text x=\"0\" y=\"2\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "visible-if=\"${rds_endereco.nome}\">named ${rds_endereco.nome}</text></detail>";
    struct Case {
        const char* name;
        std::optional<QString> marca; // unset when empty
        bool brandShown;
    };
    const Case cases[] = {
        {"a value", u"Marca"_s, true},
        {"a single character", u"0"_s, true},
        {"unset", std::nullopt, false},
        {"empty", QString(), false},
        {"blanks and controls only", u" \t\r\n "_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportParameters parameters;
        if (c.marca) {
            parameters.set(u"marca"_s, *c.marca);
        }
        // The second record's name is a single blank, so its "named" text is hidden while the
        // first record's is drawn.
        const PagedReport report = runLayout(bands, namesOf({u"ana"_s, u" "_s}), parameters);
        ASSERT_EQ(report.pages.size(), 1u);
        const Page& page = report.pages[0];
        EXPECT_EQ(findText(page, u"brand"_s) != nullptr, c.brandShown);
        EXPECT_EQ(rects(page).size(), c.brandShown ? 2u : 0u); // once per record
        EXPECT_EQ(lines(page).size(), 2u);                     // "x" is never blank
        // Worked out per record: the blank name hides its text in the second record only.
        EXPECT_NE(findText(page, u"named ana"_s), nullptr);
        // Two "brand" texts (one per record) plus "named ana" make three; without the brand only
        // "named ana" stays.
        EXPECT_EQ(texts(page).size(), c.brandShown ? 3u : 1u);
    }
}

// The hidden text's condition, ${mostra}, is unset, hence blank. Even when it cannot fit without
// growing, a hidden element raises no error, does not grow, and stretches nothing.
TEST(LayoutEngine, AHiddenElementNeitherGrowsNorPushesNorFailsTheRun) {
    // The hidden text would take three lines (and does not fit its box without growing).
    ReportParameters parameters;
    parameters.set(u"longo"_s, u"aaaaaaaaa bbbbbbbbb ccccccccc"_s);
    const QByteArray bands =
        "<title height=\"10\"><rect x=\"0\" y=\"0\" width=\"80\" height=\"4\"/>"
        "<text x=\"1\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\" grow=\"GROW\" "
        "visible-if=\"${mostra}\">${longo}</text>"
        "<text x=\"1\" y=\"6\" width=\"30\" height=\"1\" size=\"SIZE\">below</text></title>";
    for (const bool grows : {true, false}) {
        SCOPED_TRACE(grows);
        QByteArray xml = bands;
        xml.replace("GROW", grows ? "true" : "false");
        const PagedReport report = runLayout(xml, names(0), parameters);
        ASSERT_EQ(report.pages.size(), 1u);
        EXPECT_EQ(findText(report.pages[0], u"aaaaaaaaa"_s), nullptr);
        // "below" keeps 10 + 6 + 0.75 and the box its 4 mm, with growth allowed or not.
        EXPECT_NEAR(findText(report.pages[0], u"below"_s)->baseline, 16.75, 1e-9);
        ASSERT_EQ(rects(report.pages[0]).size(), 1u);
        EXPECT_NEAR(rects(report.pages[0])[0].box.height, 4, 1e-9);
    }
    parameters.set(u"mostra"_s, u"S"_s);
    // Once shown, the three-line text grows 2.4 mm: "below" moves to 19.15 and the box around it
    // stretches to 6.4.
    const PagedReport shown = runLayout(QByteArray(bands).replace("GROW", "true"), names(0),
                                        parameters); // grows by 2.4 mm
    EXPECT_NEAR(findText(shown.pages[0], u"below"_s)->baseline, 19.15, 1e-9);
    EXPECT_NEAR(rects(shown.pages[0])[0].box.height, 6.4, 1e-9);
}

// One row: description 10-30 (right-aligned, so its text ends at its right edge), brand
// 32-40, quantity 42-48, a separator at 49, discount 50-58, subtotal 60-70, and a box and a
// rule across the whole row.
TEST(LayoutEngine, AHiddenColumnGivesItsRoomToTheElementItNames) {
    // The page adds 10 mm to every x. "ab" is 2 mm wide and right-aligned, so it starts 2 mm left
    // of the description's right edge.
    const QByteArray bands =
        "<detail link=\"rds_endereco\" height=\"4\">"
        "<rect x=\"0\" y=\"0\" width=\"80\" height=\"3\"/>"
        "<text id=\"desc\" x=\"10\" y=\"1\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "align=\"right\">${rds_endereco.nome}</text>"
        "<text x=\"32\" y=\"1\" width=\"8\" height=\"1\" size=\"SIZE\" visible-if=\"${marca}\" "
        "collapse-into=\"desc\">M</text>"
        "<text x=\"42\" y=\"1\" width=\"6\" height=\"1\" size=\"SIZE\">Q</text>"
        "<line x1=\"49\" y1=\"0\" x2=\"49\" y2=\"3\"/>"
        "<text x=\"50\" y=\"1\" width=\"8\" height=\"1\" size=\"SIZE\" visible-if=\"${desconto}\" "
        "collapse-into=\"desc\">D</text>"
        "<text x=\"60\" y=\"1\" width=\"10\" height=\"1\" size=\"SIZE\">S</text>"
        "<line x1=\"0\" y1=\"3.5\" x2=\"80\" y2=\"3.5\"/></detail>";
    struct Case {
        const char* name;
        bool brand, discount;
        double descriptionRight, quantity, separator, subtotal;
    };
    // A hidden column gives its width plus the gap on its side towards the receiver. The
    // discount's 8 + 1 mm are added to the description's right side, so everything between them
    // slides right by 9, while the subtotal, box and rule stay put. With both hidden the
    // description ends at 30 + 10 + 9 = 49.
    const Case cases[] = {
        {"every column", true, true, 30, 42, 49, 60},
        // 8 mm and the 2 mm gap towards the description: nothing else moves.
        {"no brand", false, true, 40, 42, 49, 60},
        // 8 mm and the 1 mm gap to the separator: brand, quantity and separator slide right.
        {"no discount", true, false, 39, 51, 58, 60},
        {"neither", false, false, 49, 51, 58, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportParameters parameters;
        // An empty string counts as blank and hides the column, the same as leaving the parameter
        // unset.
        parameters.set(u"marca"_s, c.brand ? u"S"_s : QString());
        parameters.set(u"desconto"_s, c.discount ? u"S"_s : QString());
        const PagedReport report = runLayout(bands, namesOf({u"ab"_s}), parameters);
        const Page& page = report.pages[0];
        EXPECT_NEAR(xOf(page, u"ab"_s), 10 + c.descriptionRight - 2, 1e-9);
        EXPECT_NEAR(xOf(page, u"Q"_s), 10 + c.quantity, 1e-9);
        EXPECT_NEAR(xOf(page, u"S"_s), 10 + c.subtotal, 1e-9);
        // The brand is at 32, or at 32 + 9 = 41 once the hidden discount pushes it right.
        EXPECT_NEAR(xOf(page, u"M"_s), c.brand ? 10 + (c.discount ? 32 : 41) : -1, 1e-9);
        EXPECT_EQ(findText(page, u"D"_s) != nullptr, c.discount);
        const std::vector<LineOp> drawn = lines(page);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_NEAR(drawn[0].x1, 10 + c.separator, 1e-9);
        EXPECT_NEAR(drawn[0].x2, 10 + c.separator, 1e-9);
        EXPECT_NEAR(drawn[1].x1, 10, 1e-9); // the rule and the box across the row stay
        EXPECT_NEAR(drawn[1].x2, 90, 1e-9);
        EXPECT_NEAR(rects(page)[0].box.width, 80, 1e-9);
    }
}

// The name is 29 letters. In 20 mm it wraps after "bbbbbbbbb" into two lines, growing the row by
// 1.2 to 3.2 mm. With the brand hidden the description widens to 20 + 2 + 8 = 30 mm, the name fits
// on one line and the next row starts at 10 + 2.
TEST(LayoutEngine, AWiderReceiverWrapsIntoFewerLinesAndItsRowIsLower) {
    // 29 letters: two lines in 20 mm, one in 30 mm; the next row follows the band's height.
    const QByteArray bands =
        "<detail link=\"rds_endereco\" height=\"2\">"
        "<text id=\"desc\" x=\"0\" y=\"0\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "grow=\"true\">${rds_endereco.nome}</text>"
        "<text x=\"22\" y=\"0\" width=\"8\" height=\"1\" size=\"SIZE\" visible-if=\"${marca}\" "
        "collapse-into=\"desc\">M</text></detail>";
    const QStringList rows{u"aaaaaaaaa bbbbbbbbb ccccccccc"_s, u"next"_s};
    ReportParameters parameters;
    parameters.set(u"marca"_s, u"S"_s);
    const PagedReport narrow = runLayout(bands, namesOf(rows), parameters);
    EXPECT_NE(findText(narrow.pages[0], u"ccccccccc"_s), nullptr);
    EXPECT_NEAR(findText(narrow.pages[0], u"next"_s)->baseline, 10 + 3.2 + 0.75, 1e-9);
    // No marca parameter is set here, which is blank, so the brand hides and gives its room.
    const PagedReport wide = runLayout(bands, namesOf(rows), {});
    EXPECT_NE(findText(wide.pages[0], rows[0]), nullptr);
    EXPECT_NEAR(findText(wide.pages[0], u"next"_s)->baseline, 10 + 2 + 0.75, 1e-9);
}

// Each caption lists its receivers; the first shown one in the list takes the hidden caption's
// room. When a receiver is itself hidden, the room passes on with its own, so the last caption
// shown can end up spanning the whole 80 mm.
TEST(LayoutEngine, TheFirstShownReceiverTakesTheRoomAndTheLastCaptionLeftTakesTheRow) {
    // Three centred captions 20 mm wide and 10 mm apart, each naming its neighbours nearest
    // first; where each is drawn tells the middle of its box.
    const QByteArray bands =
        "<title height=\"2\">"
        "<text id=\"a\" x=\"0\" y=\"0\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "align=\"center\" visible-if=\"${a}\" collapse-into=\"b c\">A</text>"
        "<text id=\"b\" x=\"30\" y=\"0\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "align=\"center\" visible-if=\"${b}\" collapse-into=\"a c\">B</text>"
        "<text id=\"c\" x=\"60\" y=\"0\" width=\"20\" height=\"1\" size=\"SIZE\" "
        "align=\"center\" visible-if=\"${c}\" collapse-into=\"b a\">C</text></title>";
    struct Case {
        const char* shown;
        double a, b, c; // the middle of each box; 0: not drawn
    };
    // For "ab", C's 10 mm gap and 20 mm go to B, which then spans 30 to 80 with its middle at 55.
    // For one caption alone, its box spans 0 to 80 and its middle is 40.
    const Case cases[] = {
        {"abc", 10, 40, 70}, {"bc", 0, 25, 70}, // B takes A's 20 mm and the 10 mm gap
        {"ac", 25, 0, 70},                      // B's room goes to A, C does not move
        {"ab", 10, 55, 0},   {"a", 40, 0, 0},
        {"b", 0, 40, 0},     {"c", 0, 0, 40}, // A's room first went to C across B, then B's
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ReportParameters parameters;
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s}) {
            // Captions whose letter is not in the case get an empty value, which hides them.
            parameters.set(name, QString::fromLatin1(c.shown).contains(name) ? u"S"_s : QString());
        }
        const PagedReport report = runLayout(bands, names(0), parameters);
        const Page& page = report.pages[0];
        // A centred one-letter caption is drawn 0.5 mm left of its box's middle, shifted by the 10
        // mm margin; a middle of 0 means not drawn, matching xOf's -1.
        const auto expected = [](double middle) { return middle > 0 ? 10 + middle - 0.5 : -1; };
        EXPECT_NEAR(xOf(page, u"A"_s), expected(c.a), 1e-9);
        EXPECT_NEAR(xOf(page, u"B"_s), expected(c.b), 1e-9);
        EXPECT_NEAR(xOf(page, u"C"_s), expected(c.c), 1e-9);
    }
}

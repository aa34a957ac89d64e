#include "platform/dataset/dataset.h"
#include "platform/report/font_metrics.h"
#include "platform/report/layout_engine.h"
#include "platform/report/layout_reader.h"
#include "platform/report/text_layout.h"
#include "platform/system/error.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// Metrics where, at the size below, every character is 1 mm wide, the ascent is 0.75 mm and
// lines are 1.2 mm apart: positions in the tests can be worked out by hand.
constexpr double unitSize = 72.0 / 25.4;

const FontMetrics& unitMetrics() {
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

Font unitFont() {
    Font font;
    font.family = FontFamily::Courier;
    font.sizePt = unitSize;
    return font;
}

std::vector<QString> lineTexts(const QString& text, double width, bool wrap = true) {
    std::vector<QString> result;
    for (const auto& line : TextLayout(unitMetrics()).breakLines(text, unitFont(), width, wrap)) {
        result.push_back(line.text);
    }
    return result;
}

std::vector<TextOp> texts(const Page& page) {
    std::vector<TextOp> result;
    for (const PageOp& op : page.ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            result.push_back(*text);
        }
    }
    return result;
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
    const QByteArray size = QByteArray::number(unitSize, 'g', 17);
    QByteArray xml =
        "<report><page size=\"custom\" width=\"100\" height=\"100\" margin-left=\"10\" "
        "margin-top=\"10\" margin-right=\"10\" margin-bottom=\"10\"/>" +
        bands + "</report>";
    return xml.replace("SIZE", size);
}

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

TEST(TextLayout, PlacesAlignedLinesAndDropsThoseBelowTheBox) {
    TextElement element;
    element.font = unitFont();
    std::vector<PageOp> ops;
    const TextLayout layout(unitMetrics());

    element.alignment = Alignment::Right;
    layout.place(u"ab\ncd\nef"_s, element, Box{10, 20, 8, 2.5}, ops);
    // 1 mm letters: lines start at 20 and 21.2; the third (22.4 + 1) would end below 22.5.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_DOUBLE_EQ(std::get<TextOp>(ops[0]).x, 16);
    EXPECT_DOUBLE_EQ(std::get<TextOp>(ops[0]).baseline, 20.75);
    EXPECT_DOUBLE_EQ(std::get<TextOp>(ops[1]).baseline, 21.95);

    ops.clear();
    element.alignment = Alignment::Center;
    layout.place(u"ab"_s, element, Box{10, 20, 8, 0.1}, ops); // the first line always prints
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<TextOp>(ops[0]).x, 13);

    ops.clear();
    element.alignment = Alignment::Justify;
    layout.place(u"aa bb cc dd"_s, element, Box{0, 0, 9, 10}, ops);
    ASSERT_EQ(ops.size(), 2u); // "aa bb cc" (8 mm) widened to 9 mm over two blanks; "dd" not
    EXPECT_NEAR(std::get<TextOp>(ops[0]).wordSpacingPt, 0.5 * 72 / 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(std::get<TextOp>(ops[1]).wordSpacingPt, 0);
}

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
    ASSERT_TRUE(report);
    // Page 1: header 10-15, title 15-25, rows at 25, 45, 65 (65 + 20 = 85 = footer top);
    // page 2: row 4 at 15, then the summary (30 mm) at 35 fits above 85.
    ASSERT_EQ(report->pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Page& page = report->pages[i];
        // The header reads the first record outside the detail band.
        EXPECT_NE(findText(page, u"Loja n1"_s), nullptr);
        const TextOp* footer = findText(page, u"%1/2"_s.arg(i + 1));
        ASSERT_NE(footer, nullptr);
        EXPECT_DOUBLE_EQ(footer->x, 87); // right-aligned after "${pages}" was known
        EXPECT_DOUBLE_EQ(footer->baseline, 85.75);
    }
    EXPECT_NE(findText(report->pages[0], u"Title"_s), nullptr);
    EXPECT_EQ(findText(report->pages[1], u"Title"_s), nullptr);
    EXPECT_DOUBLE_EQ(findText(report->pages[0], u"n3 p1"_s)->baseline, 65.75);
    EXPECT_DOUBLE_EQ(findText(report->pages[1], u"n4 p2"_s)->baseline, 15.75);
    EXPECT_DOUBLE_EQ(findText(report->pages[1], u"Total"_s)->baseline, 35.75);
}

TEST(LayoutEngine, SummaryThatDoesNotFitStartsAPageAndOversizedBandsStillPrint) {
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
    ASSERT_EQ(report->pages.size(), 3u); // one page per oversized row, then the summary
    EXPECT_NE(findText(report->pages[1], u"n2"_s), nullptr);
    EXPECT_NE(findText(report->pages[2], u"Total"_s), nullptr);
}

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
    const auto report = LayoutEngine(layout, {}, links, &unitMetrics()).run([&](int page) {
        started.push_back(page);
        return page < 3;
    });
    EXPECT_FALSE(report.has_value());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
}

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

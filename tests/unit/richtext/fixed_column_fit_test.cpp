/*
 * Parameterized checks of FixedColumnFit::pointSize on reports loaded by ReportTextLoader. For
 * plain text it returns the size at which the widest line fits the given width, in quarter-point
 * steps and never under 6 pt. For RTF it returns no size. Each case names the report bytes, the
 * copy kind, the width and the expected size.
 */
#include "document_text.h"
#include "platform/richtext/fixed_column_fit.h"
#include "platform/richtext/report_text_loader.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Widths between the margins, in points: A4 less 4 mm (printing, saving, converting) and
// less 14 mm (the e-mail copy).
constexpr double reportWidth = (210 - 4) * 72 / 25.4;
// 196 mm at 72/25.4 points per millimetre is about 555.6 pt, against about 583.9 pt for the 206 mm
// of reportWidth.
constexpr double emailWidth = (210 - 14) * 72 / 25.4;

struct FitCase {
    const char* name;
    QByteArray report;
    ReportCopy copy;
    double width;
    double expectedSize;
};

// Trailing blanks are ignored, and only the widest line decides, so 80 columns followed by 100
// blanks still get the 80-column size of 8.25.
const FitCase fitCases[] = {
    {"80 columns fit the print copy's size", QByteArray(80, 'x'), ReportCopy::Print, reportWidth,
     8.25},
    {"132 columns shrink to 7.25 pt", QByteArray(132, 'x'), ReportCopy::Print, reportWidth, 7.25},
    {"80 columns of the e-mail copy shrink to 11.5 pt", QByteArray(80, 'x'), ReportCopy::Display,
     emailWidth, 11.5},
    {"132 columns of the e-mail copy shrink to 7 pt", QByteArray(132, 'x'), ReportCopy::Display,
     emailWidth, 7.0},
    {"no size under 6 pt", QByteArray(300, 'x'), ReportCopy::Print, reportWidth, 6.0},
    {"blanks at a line's end take no room", QByteArray(80, 'x') + QByteArray(100, ' '),
     ReportCopy::Print, reportWidth, 8.25},
    {"the widest line counts", "curta\r\n" + QByteArray(132, 'x') + "\r\ncurta", ReportCopy::Print,
     reportWidth, 7.25},
    {"tab stops stay where they are at any size", "a\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tfim",
     ReportCopy::Print, reportWidth, 6.0},
};

class FixedColumnFitTest : public testing::TestWithParam<FitCase> {};

} // namespace

TEST_P(FixedColumnFitTest, ShrinksByQuarterPointsUntilTheWidestLineFits) {
    const FitCase& c = GetParam();
    QTextDocument document;
    ReportTextLoader::load(c.report, c.copy, document);
    // Exact comparison of doubles holds because quarter-point sizes such as 7.25 are exact in
    // binary floating point.
    EXPECT_EQ(FixedColumnFit::pointSize(document, c.width), c.expectedSize);
}

// caseName turns each description into a valid test name.
INSTANTIATE_TEST_SUITE_P(Cases, FixedColumnFitTest, testing::ValuesIn(fitCases),
                         [](const auto& param) { return caseName(param.param.name); });

TEST(FixedColumnFit, RtfReportsKeepTheirFonts) {
    QTextDocument document;
    // Plain text is loaded first and RTF second into the same document, so the answer must follow
    // the last load.
    ReportTextLoader::load("x\r\n", ReportCopy::Print, document);
    ReportTextLoader::load("{\\rtf1 " + QByteArray(200, 'x') + "}", ReportCopy::Print, document);
    EXPECT_EQ(FixedColumnFit::pointSize(document, reportWidth), std::nullopt);
}

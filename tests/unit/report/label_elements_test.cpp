#include "platform/system/error.h"
#include "report/barcode_builder.h"
#include "report/layout_engine.h"
#include "report/layout_reader.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

constexpr double dot = 25.4 / 300; // mm

// Renders a title band holding `elements` on an A4 page with a left margin of 10.3 mm (not
// a whole number of dots, so the bars must move onto the dot grid themselves).
PagedReport render(const QString& elements, const ReportParameters& parameters = {}) {
    const QString xml = u"<report><page size=\"A4\" margin-left=\"10.3\"/><title height=\"60\">"_s +
                        elements + u"</title></report>"_s;
    const Layout layout = LayoutReader::read(xml.toUtf8(), u"labels.rav"_s);
    return *LayoutEngine(layout, parameters, DataLinks()).run();
}

std::vector<RectOp> bars(const PagedReport& report) {
    std::vector<RectOp> result;
    for (const PageOp& op : report.pages.at(0).ops) {
        if (const auto* rect = std::get_if<RectOp>(&op)) {
            result.push_back(*rect);
        }
    }
    return result;
}

QStringList texts(const PagedReport& report) {
    QStringList result;
    for (const PageOp& op : report.pages.at(0).ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            result.append(text->text);
        }
    }
    return result;
}

bool onDots(double mm) {
    return std::abs(mm / dot - std::round(mm / dot)) < 1e-6;
}

QString barcode(const QString& attributes, const QString& value) {
    return u"<barcode x=\"0\" y=\"0\" %1>%2</barcode>"_s.arg(attributes, value);
}

} // namespace

TEST(BarcodeElement, Ean13IsRecognisedByItsCheckDigit) {
    const struct {
        const char16_t* value;
        bool valid;
    } cases[] = {
        {u"7891234567895", true},  {u"4006381333931", true},  {u"0000000000000", true},
        {u"7891234567896", false}, {u"789123456789", false},  {u"78912345678950", false},
        {u"789123456789X", false}, {u" 891234567895", false}, {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidEan13(QString::fromUtf16(c.value)), c.valid)
            << QString::fromUtf16(c.value).toStdString();
    }
}

// The combined type draws a valid EAN-13 as one, and anything else as a Code 128.
TEST(BarcodeElement, TheCombinedTypeTakesEan13OnlyForAValidOne) {
    const auto ops = [](const QString& type, const QString& value) {
        return bars(render(barcode(u"width=\"80\" height=\"20\" type=\"%1\""_s.arg(type), value)))
            .size();
    };
    EXPECT_EQ(ops(u"ean13-or-code128"_s, u"7891234567895"_s), ops(u"ean13"_s, u"7891234567895"_s));
    for (const QString& other : {u"7891234567896"_s, u"789123456789"_s, u"ABC-12"_s}) {
        EXPECT_EQ(ops(u"ean13-or-code128"_s, other), ops(u"code128"_s, other))
            << other.toStdString();
    }
    // A wrong check digit is a Code 128 of the digits, not a failure.
    EXPECT_EQ(texts(render(barcode(u"width=\"80\" height=\"20\" type=\"ean13-or-code128\""_s,
                                   u"7891234567896"_s))),
              QStringList{u"7891234567896"_s});
}

// The line under the bars is the value as the list wrote it, Windows-1252 characters from
// 0x80 to 0x9F included; an EAN-13 reads in its usual grouping: the first digit left of the
// bars, then six digits under each half.
TEST(BarcodeElement, TheLineUnderTheBarsShowsTheCodeAsWritten) {
    for (const QString& code : {u"€UR0-123"_s, u"ABCŠ™Œ‰Ÿ„"_s, u"LOJA-00002-Ç€"_s}) {
        EXPECT_EQ(texts(render(barcode(u"width=\"80\" height=\"20\""_s, code))), QStringList{code});
    }
    const PagedReport ean =
        render(barcode(u"width=\"80\" height=\"20\" type=\"ean13\""_s, u"7891234567895"_s));
    ASSERT_EQ(texts(ean), (QStringList{u"7"_s, u"891234"_s, u"567895"_s}));
    const std::vector<RectOp> drawn = bars(ean);
    double first = 1e9;
    double last = 0;
    for (const RectOp& bar : drawn) {
        first = std::min(first, bar.box.x);
        last = std::max(last, bar.box.x + bar.box.width);
    }
    const double middle = (first + last) / 2;
    std::vector<double> xs;
    for (const PageOp& op : ean.pages.at(0).ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            xs.push_back(text->x);
        }
    }
    EXPECT_LT(xs[0], first);
    EXPECT_GT(xs[1], first);
    EXPECT_LT(xs[1], middle);
    EXPECT_GT(xs[2], middle);
    EXPECT_LT(xs[2], last);
}

// With a resolution every bar and space is a whole number of dots from the page's left edge,
// as many as fit the box (quiet zones included) up to the widest module allowed.
TEST(BarcodeElement, ModulesAreWholePrinterDotsThatFitTheBox) {
    const struct {
        const char* name;
        QString attributes;
        QString value;
        int dotsPerModule;
        int modules; // with the quiet zones
    } cases[] = {
        {"EAN-13, capped at 0.34 mm",
         u"width=\"60\" type=\"ean13\" dpi=\"300\" max-module=\"0.34\""_s, u"7891234567895"_s, 4,
         113},
        {"EAN-13 as wide as the box allows", u"width=\"60\" type=\"ean13\" dpi=\"300\""_s,
         u"7891234567895"_s, 6, 113},
        {"Code 128, as wide as the box allows",
         u"width=\"60\" type=\"code128\" dpi=\"300\" max-module=\"0.34\""_s, u"ABC-123456789012"_s,
         4, 176},
        {"Code 128 in a narrow box", u"width=\"30\" dpi=\"300\""_s, u"ABC-123456789012"_s, 2, 176},
        {"a cap below one dot still gives one", u"width=\"30\" dpi=\"300\" max-module=\"0.01\""_s,
         u"ABC-123456789012"_s, 1, 176},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PagedReport report = render(barcode(c.attributes + u" height=\"20\""_s, c.value));
        const std::vector<RectOp> drawn = bars(report);
        ASSERT_FALSE(drawn.empty());
        double narrowest = 1e9;
        double left = 1e9;
        double right = 0;
        for (const RectOp& bar : drawn) {
            EXPECT_TRUE(onDots(bar.box.x)) << bar.box.x;
            EXPECT_TRUE(onDots(bar.box.width)) << bar.box.width;
            narrowest = std::min(narrowest, bar.box.width);
            left = std::min(left, bar.box.x);
            right = std::max(right, bar.box.x + bar.box.width);
        }
        EXPECT_NEAR(narrowest, c.dotsPerModule * dot, 1e-9);
        // The symbol with its quiet zones lies centred in the box (to the nearest dot).
        const double boxWidth = c.attributes.contains(u"\"60\""_s) ? 60 : 30;
        const double symbol = c.modules * c.dotsPerModule * dot;
        const double symbolLeft = 10.3 + (boxWidth - symbol) / 2;
        EXPECT_LE(symbol, boxWidth);
        EXPECT_GE(left, symbolLeft - dot);
        EXPECT_LE(right, symbolLeft + symbol + dot);
    }
}

TEST(BarcodeElement, ASymbolThatDoesNotFitAtOneDotFailsTheRun) {
    try {
        render(barcode(u"width=\"10\" height=\"20\" dpi=\"300\""_s, u"ABC-123456789012"_s));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(),
                  u"O código de barras \"ABC-123456789012\" precisa de 14.9 mm com um ponto "
                  u"da impressora por largura de barra e não cabe na sua caixa de "
                  u"10.0 mm de largura."_s);
    }
}

TEST(BarcodeElement, TheReaderChecksResolutionAndModule) {
    for (const QString& attributes :
         {u"dpi=\"50\""_s, u"dpi=\"-300\""_s, u"max-module=\"0.3\""_s, u"dpi=\"x\""_s}) {
        EXPECT_THROW(render(barcode(u"width=\"60\" height=\"20\" "_s + attributes, u"1"_s)), Error)
            << attributes.toStdString();
    }
}

// A struck text is crossed over the width of each of its lines, whatever its alignment.
TEST(TextElement, AStruckTextIsCrossedOverEachLine) {
    ReportParameters parameters;
    parameters.set(u"antes"_s, u"De: R$ 24,90"_s);
    const PagedReport report =
        render(u"<text x=\"0\" y=\"0\" width=\"80\" height=\"10\" strike=\"true\">${antes}</text>"
               u"<text x=\"0\" y=\"10\" width=\"80\" height=\"10\" strike=\"true\" "
               u"align=\"right\">${antes}</text>"
               u"<text x=\"0\" y=\"20\" width=\"80\" height=\"10\">sem risco</text>"_s,
               parameters);
    std::vector<double> strikes;
    for (const PageOp& op : report.pages[0].ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            strikes.push_back(text->strikeWidth);
        }
    }
    ASSERT_EQ(strikes.size(), 3U);
    EXPECT_GT(strikes[0], 15); // "De: R$ 24,90" at 10 pt is about 21 mm wide
    EXPECT_LT(strikes[0], 30);
    EXPECT_DOUBLE_EQ(strikes[1], strikes[0]);
    EXPECT_EQ(strikes[2], 0);
}

#include "document_text.h"
#include "platform/richtext/page_engine.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/system/error.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The paper and margins that reports are printed and converted with.
const PageSetup reportSetup{QPageSize(QPageSize::A4), QMarginsF(4, 5, 0, 0)};

constexpr double pointsPerMillimetre = 72.0 / 25.4;

std::unique_ptr<QTextDocument> loadedReport(const QByteArray& bytes, ReportCopy copy) {
    auto document = std::make_unique<QTextDocument>();
    ReportTextLoader::load(bytes, copy, *document);
    return document;
}

// A line-printer report: pages of 66 lines, each line `width` characters long, separated by
// form feeds when `formFeeds` is set.
QByteArray lineReport(int pages, int width, bool formFeeds) {
    QByteArray text;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && formFeeds) {
            text += '\f';
        }
        for (int line = 0; line < 66; ++line) {
            QByteArray content =
                "P" + QByteArray::number(page + 1) + " L" + QByteArray::number(line + 1) + " ";
            while (content.size() < width) {
                content += "xxxx ";
            }
            content.truncate(width);
            text += content + "\r\n";
        }
    }
    return text;
}

struct PageCountCase {
    const char* name;
    ReportCopy copy;
    int reportPages;
    int lineWidth;
    bool formFeeds;
    int expectedPages;
};

// A4 less 5 mm holds 292 mm of text. Courier New 12 pt (Liberation Mono) lines are 1.133 em
// high, so 60 lines fit a page and 81 characters a line (7.2 pt each in 206 mm); at 8.25 pt
// (the print copy) 88 lines fit. Wider lines shrink the size, down to 6 pt (121 lines of 162
// characters), and wrap beyond.
const PageCountCase pageCountCases[] = {
    {"display copy, 660 lines", ReportCopy::Display, 10, 60, false, 11},
    {"display copy, a form feed every 66 lines", ReportCopy::Display, 10, 60, true, 20},
    {"display copy, lines of 100 characters shrink to 9.5 pt", ReportCopy::Display, 2, 100, false,
     2},
    {"display copy, lines of 200 characters wrap at 6 pt", ReportCopy::Display, 2, 200, false, 3},
    {"print copy, 660 lines", ReportCopy::Print, 10, 60, false, 8},
    {"print copy, a form feed every 66 lines", ReportCopy::Print, 10, 60, true, 10},
};

class PageCountTest : public testing::TestWithParam<PageCountCase> {};

TEST_P(PageCountTest, CountsPagesAsTheFontsGiveThem) {
    const auto& c = GetParam();
    const auto document = loadedReport(lineReport(c.reportPages, c.lineWidth, c.formFeeds), c.copy);
    EXPECT_EQ(PageEngine(*document, reportSetup).pageCount(), c.expectedPages);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageCountTest, testing::ValuesIn(pageCountCases),
                         [](const auto& param) { return caseName(param.param.name); });

TEST(PageEngine, MarginsChangeTheCount) {
    const auto document = loadedReport(lineReport(10, 60, false), ReportCopy::Display);
    // 10 mm on every side leave 277 mm: 57 lines a page.
    EXPECT_EQ(PageEngine(*document, PageSetup{}).pageCount(), 12);
}

TEST(PageEngine, AnEmptyDocumentIsOnePage) {
    EXPECT_EQ(PageEngine(QTextDocument(), reportSetup).pageCount(), 1);
}

TEST(PageEngine, RtfPageBreaksStartPages) {
    QTextDocument document;
    RtfReader::read("{\\rtf1 one\\page two\\par three\\page four\\page}", document);
    EXPECT_EQ(PageEngine(document, reportSetup).pageCount(), 3);
}

TEST(PageEngine, LaysOutACopyAndLeavesTheDocumentAsItWas) {
    const auto document = loadedReport(lineReport(2, 60, true), ReportCopy::Display);
    const QSizeF pageSize = document->pageSize();
    const QString text = document->toPlainText();
    PageEngine engine(*document, reportSetup);
    EXPECT_EQ(document->pageSize(), pageSize);
    EXPECT_EQ(document->toPlainText(), text);
    EXPECT_EQ(engine.pageCount(), 4);
}

TEST(PageEngine, ExportsAPdfWithEveryPageAndItsCharacters) {
    TempFolder folder;
    const QString path = folder.file(u"vendas.pdf"_s);
    QByteArray report = lineReport(3, 60, true);
    report.prepend("Pre\xE7o \x80 10 \x96 total\r\n");
    PageEngine engine(loadedReport(report, ReportCopy::Print), reportSetup);
    engine.exportPdf(path, u"VENDAS"_s);

    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), engine.pageCount());
    EXPECT_EQ(engine.pageCount(), 3);
    EXPECT_EQ(pdf->info(u"Title"_s), u"VENDAS"_s);
    const QSizeF a4 = pdf->page(0)->pageSizeF();
    EXPECT_NEAR(a4.width(), 595.3, 0.5);
    EXPECT_NEAR(a4.height(), 841.9, 0.5);
    EXPECT_TRUE(pageText(*pdf, 0).contains(u"Pre\u00E7o \u20AC 10 \u2013 total"_s))
        << pageText(*pdf, 0).toStdString();
    EXPECT_TRUE(pageText(*pdf, 1).contains(u"P2 L66"_s));
    EXPECT_TRUE(pageText(*pdf, 2).contains(u"P3 L1 "_s));
    EXPECT_FALSE(pageText(*pdf, 2).contains(u"P2 L"_s));
}

// The left edge and top of the first word on the first page of a PDF, in points.
QPointF firstWordCorner(const QString& path) {
    const auto pdf = loadPdf(path);
    const auto boxes = pdf->page(0)->textList();
    return boxes.empty() ? QPointF(-1, -1) : boxes.front()->boundingBox().topLeft();
}

TEST(PageEngine, PlacesTextAtTheMarginsIndentsAndTabStops) {
    TempFolder folder;
    PageEngine(loadedReport("Primeira\r\n", ReportCopy::Display), reportSetup)
        .exportPdf(folder.file(u"plain.pdf"_s));
    const QPointF corner = firstWordCorner(folder.file(u"plain.pdf"_s));
    EXPECT_NEAR(corner.x(), 4 * pointsPerMillimetre, 1.0);
    EXPECT_NEAR(corner.y(), 5 * pointsPerMillimetre, 3.0);

    // One inch of indent (1440 twips) from the margin.
    auto indented = std::make_unique<QTextDocument>();
    RtfReader::read("{\\rtf1\\li1440 Recuado\\par}", *indented);
    PageEngine(std::move(indented), reportSetup).exportPdf(folder.file(u"indented.pdf"_s));
    EXPECT_NEAR(firstWordCorner(folder.file(u"indented.pdf"_s)).x(), 4 * pointsPerMillimetre + 72,
                1.0);

    // A tab goes to the next half inch.
    PageEngine(loadedReport("a\tTab\r\n", ReportCopy::Display), reportSetup)
        .exportPdf(folder.file(u"tab.pdf"_s));
    const auto pdf = loadPdf(folder.file(u"tab.pdf"_s));
    const auto boxes = pdf->page(0)->textList();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[1]->boundingBox().left(), 4 * pointsPerMillimetre + 36, 1.0);
}

TEST(PageEngine, PaintsOnlyTheExistingPagesOfARange) {
    TempFolder folder;
    PageEngine engine(loadedReport(lineReport(4, 60, true), ReportCopy::Print), reportSetup);
    ASSERT_EQ(engine.pageCount(), 4);
    {
        QPdfWriter writer(folder.file(u"range.pdf"_s));
        writer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_EQ(engine.paint(writer, PageRange{2, 9}), 3);
    }
    const auto pdf = loadPdf(folder.file(u"range.pdf"_s));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 3);
    EXPECT_TRUE(pageText(*pdf, 0).contains(u"P2 L1 "_s));
    EXPECT_TRUE(pageText(*pdf, 0).contains(u"P2 L66 "_s));
    EXPECT_TRUE(pageText(*pdf, 2).contains(u"P4 L66 "_s));

    QPdfWriter beyond(folder.file(u"beyond.pdf"_s));
    EXPECT_EQ(engine.paint(beyond, PageRange{5, 6}), 0);
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/fixtures/rtf/") +
               QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Word {
    QString text;
    QRectF box;
};

std::vector<Word> wordsOf(const Poppler::Document& pdf, int page) {
    std::vector<Word> words;
    for (const auto& box : pdf.page(page)->textList()) {
        words.push_back(Word{box->text(), box->boundingBox()});
    }
    return words;
}

QStringList fontsOf(const Poppler::Document& pdf) {
    QStringList names;
    for (const auto& font : pdf.fonts()) {
        names.append(font.name());
    }
    names.sort();
    return names;
}

// Exports the engine's pages and paints them through Qt's PDF engine; every word must land at
// the same place in both. Answers the exported PDF.
std::unique_ptr<Poppler::Document> exportAndCompareWithPainted(const PageEngine& engine,
                                                               const TempFolder& folder) {
    engine.exportPdf(folder.file(u"exported.pdf"_s), u"Amostra"_s);
    {
        QPdfWriter writer(folder.file(u"painted.pdf"_s));
        writer.setPageLayout(QPageLayout(reportSetup.pageSize, QPageLayout::Portrait, {}));
        EXPECT_EQ(engine.paint(writer), engine.pageCount());
    }
    auto exported = loadPdf(folder.file(u"exported.pdf"_s));
    const auto painted = loadPdf(folder.file(u"painted.pdf"_s));
    if (!exported || !painted) {
        ADD_FAILURE() << "a PDF cannot be read";
        return nullptr;
    }
    EXPECT_EQ(exported->numPages(), engine.pageCount());
    EXPECT_EQ(painted->numPages(), engine.pageCount());
    for (int page = 0; page < std::min(exported->numPages(), painted->numPages()); ++page) {
        const auto expected = wordsOf(*painted, page);
        const auto actual = wordsOf(*exported, page);
        EXPECT_EQ(actual.size(), expected.size()) << "page " << page;
        for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
            EXPECT_EQ(actual[i].text, expected[i].text);
            EXPECT_NEAR(actual[i].box.left(), expected[i].box.left(), 1.0)
                << actual[i].text.toStdString();
            // The boxes' heights come from the faces' ascent and descent, which differ a little
            // between Courier and Liberation Mono; a line is 11 points or more.
            EXPECT_NEAR(actual[i].box.bottom(), expected[i].box.bottom(), 2.0)
                << actual[i].text.toStdString();
        }
    }
    return exported;
}

// The PDF export writes base-14 faces itself, placing each run where the layout put it.
TEST(PageEngine, ExportedRichTextMatchesThePaintedPages) {
    const QByteArray rtf = fixture("sample_report.rtf");
    ASSERT_FALSE(rtf.isEmpty());
    TempFolder folder;
    PageEngine engine(loadedReport(rtf, ReportCopy::Print), reportSetup);
    ASSERT_EQ(engine.pageCount(), 2);
    const auto exported = exportAndCompareWithPainted(engine, folder);
    ASSERT_TRUE(exported);
    EXPECT_EQ(fontsOf(*exported),
              (QStringList{u"Courier"_s, u"Helvetica"_s, u"Helvetica-Bold"_s,
                           u"Helvetica-Oblique"_s, u"Times-Bold"_s, u"Times-Roman"_s}));
    EXPECT_TRUE(pageText(*exported, 0).contains(u"Relat\u00F3rio de Vendas \u2013 Dezembro"_s));
    EXPECT_TRUE(pageText(*exported, 0).contains(u"Texto com \u20AC e \u2013 em Unicode, fim."_s));
    EXPECT_TRUE(pageText(*exported, 1).contains(u"Segunda p\u00E1gina"_s));
}

// Plain text has a layout of its own; printing and export place it alike.
TEST(PageEngine, ExportedPlainTextMatchesThePaintedPages) {
    QByteArray report = "C\xF3"
                        "digo\tDescri\xE7\xE3o\tPre\xE7o\r\n1\tCAF\xC9\t\x80 9,90\r\n";
    report += lineReport(2, 150, true);
    TempFolder folder;
    PageEngine engine(loadedReport(report, ReportCopy::Print), reportSetup);
    ASSERT_EQ(engine.pageCount(), 2);
    const auto exported = exportAndCompareWithPainted(engine, folder);
    ASSERT_TRUE(exported);
    EXPECT_EQ(fontsOf(*exported), QStringList{u"Courier"_s});
}

TEST(PageEngine, TextOutsideWindows1252IsExportedWithEmbeddedFonts) {
    TempFolder folder;
    const QString path = folder.file(u"cyrillic.pdf"_s);
    PageEngine(loadedReport("{\\rtf1 \\u1046? \\u945? \\u8364?\\par}", ReportCopy::Print),
               reportSetup)
        .exportPdf(path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    const QString text = pageText(*pdf, 0);
    for (const QString& character : {u"\u0416"_s, u"\u03B1"_s, u"\u20AC"_s}) {
        EXPECT_TRUE(text.contains(character)) << text.toStdString();
    }
    const auto fonts = pdf->fonts();
    ASSERT_FALSE(fonts.isEmpty());
    EXPECT_TRUE(fonts.front().isEmbedded()) << fonts.front().name().toStdString();
}

// Plain text and the same lines as RTF in the same font are laid out by different code; they
// must break pages alike.
TEST(PageEngine, PlainTextAndRtfInTheSameFontBreakPagesAlike) {
    // Lines too wide even at 6 pt, the size the plain text shrinks to.
    const QByteArray plain = lineReport(5, 200, true);
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs12 ";
    for (const QByteArray& line : plain.split('\n')) {
        QByteArray content = line;
        content.replace("\r", "");
        if (content.startsWith('\f')) {
            rtf += "\\page ";
            content.remove(0, 1);
        }
        if (!content.isEmpty()) {
            rtf += content + "\\par\r\n";
        }
    }
    rtf += "}";
    const int plainPages =
        PageEngine(*loadedReport(plain, ReportCopy::Display), reportSetup).pageCount();
    const int rtfPages =
        PageEngine(*loadedReport(rtf, ReportCopy::Display), reportSetup).pageCount();
    EXPECT_EQ(plainPages, 10); // each 66-line page needs 66 * 2 lines of 121
    EXPECT_EQ(rtfPages, plainPages);
}

TEST(PageEngine, NamesAPdfItCannotWrite) {
    TempFolder folder;
    const QString path = folder.file(u"missing-folder/out.pdf"_s);
    PageEngine engine(loadedReport("x", ReportCopy::Print), reportSetup);
    try {
        engine.exportPdf(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
    }
}

// The largest font the RTF reader takes (1,638 pt) is written on every page; before, the PDF
// library refused sizes over 600 pt, left every later page null and the export crashed.
TEST(PageEngine, ExportsAFontOfTheLargestSizeOnEveryPage) {
    TempFolder folder;
    const QString path = folder.file(u"grande.pdf"_s);
    QTextDocument document;
    RtfReader::read("{\\rtf1\\ansi \\fs1202 a\\par\\page b\\par}", document);
    PageEngine engine(document, reportSetup);
    engine.exportPdf(path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), engine.pageCount());
    EXPECT_GE(pdf->numPages(), 2);
    EXPECT_TRUE(pageText(*pdf, 0).contains(u"a"_s));
    EXPECT_TRUE(pageText(*pdf, pdf->numPages() - 1).contains(u"b"_s));
}

} // namespace

// Table cells and tab stops land where the RTF puts them, in both PDF paths: the base-14
// writer, and Qt's PDF engine for text outside Windows-1252 (an alpha).
TEST(PageEngine, TableCellsAndTabStopsStandWhereTheRtfPutsThem) {
    // Three cells with right edges at 2000, 4000 and 6000 twips, text 108 twips in.
    QByteArray table = "\\trowd\\trgaph108\\trleft0\\clbrdrb\\brdrs\\cellx2000\\cellx4000"
                       "\\clcbpat1\\cellx6000";
    for (int row = 1; row <= 3; ++row) {
        const QByteArray n = QByteArray::number(row);
        table += "\\pard\\intbl A" + n + "xx\\cell B" + n + "\\cell C" + n + "yyyy\\cell\\row";
    }
    const QByteArray tabs = "\\pard\\tqr\\tldot\\tx5760 Dinheiro\\tab 1.234,56\\par"
                            "\\pard\\tqr\\tx5760 PIX\\tab 9,90\\par";
    struct Case {
        const char* name;
        QByteArray body;
        bool embedsFonts;
    };
    const Case cases[] = {
        {"tab stops, base-14 writer", tabs, false},
        {"a table, base-14 writer", table + tabs, false},
        {"a table, Qt's engine", table + tabs + "\\u945?\\par", true},
    };
    const double left = 4 * pointsPerMillimetre;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf =
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green200\\blue200;}"
            "\\f0\\fs20 " +
            c.body + "}";
        TempFolder folder;
        const QString path = folder.file(u"tabela.pdf"_s);
        PageEngine(loadedReport(rtf, ReportCopy::Print), reportSetup).exportPdf(path);
        const auto pdf = loadPdf(path);
        ASSERT_TRUE(pdf);
        ASSERT_FALSE(pdf->fonts().isEmpty());
        EXPECT_EQ(pdf->fonts().front().isEmbedded(), c.embedsFonts);
        int cells = 0;
        for (const Word& word : wordsOf(*pdf, 0)) {
            const QChar column = word.text.at(0);
            if (word.text.size() > 1 && word.text.at(1).isDigit() &&
                QStringLiteral("ABC").contains(column)) {
                const double edge = (column.unicode() - u'A') * 2000 + 108;
                EXPECT_NEAR(word.box.left(), left + edge / 20, 0.5) << word.text.toStdString();
                ++cells;
            }
            if (word.text == u"1.234,56"_s || word.text == u"9,90"_s) {
                EXPECT_NEAR(word.box.right(), left + 5760 / 20.0, 0.5) << word.text.toStdString();
            }
        }
        EXPECT_EQ(cells, c.body.contains("trowd") ? 9 : 0);
        if (cells > 0) {
            // The third cell is shaded, the first has a border under it.
            const QImage page = pdf->page(0)->renderToImage(144, 144);
            const auto at = [&](double x, double y) {
                return qGray(page.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)));
            };
            for (const Word& word : wordsOf(*pdf, 0)) {
                const double middle = word.box.center().y();
                if (word.text == u"C1yyyy"_s) {
                    EXPECT_NEAR(at(word.box.right() + 5, middle), 200, 8);
                } else if (word.text == u"B1"_s) {
                    EXPECT_EQ(at(word.box.right() + 5, middle), 255);
                } else if (word.text == u"A1xx"_s) {
                    int darkest = 255;
                    for (double y = word.box.bottom(); y < word.box.bottom() + 4; y += 0.5) {
                        darkest = std::min(darkest, at(word.box.left() + 2, y));
                    }
                    EXPECT_LT(darkest, 128);
                }
            }
        }
        const QString text = pageText(*pdf, 0);
        EXPECT_TRUE(text.contains(u"Dinheiro ....."_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"PIX ."_s)) << text.toStdString();
    }
}

// A table longer than a page breaks between its rows, a row taller than a page inside it,
// and no line is lost.
TEST(PageEngine, ATableBreaksAcrossPagesKeepingEveryRow) {
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                     "\\trowd\\trgaph108\\clbrdrb\\brdrs\\cellx3000\\clbrdrb\\brdrs\\cellx6000";
    for (int row = 1; row <= 200; ++row) {
        rtf += "\\pard\\intbl L" + QByteArray::number(row) + "\\cell valor\\cell\\row";
    }
    rtf += "\\pard\\intbl ";
    for (int line = 201; line <= 300; ++line) {
        rtf += "L" + QByteArray::number(line) + "\\par ";
    }
    rtf += "\\cell alta\\cell\\row}";
    TempFolder folder;
    const QString path = folder.file(u"longa.pdf"_s);
    PageEngine engine(loadedReport(rtf, ReportCopy::Print), reportSetup);
    engine.exportPdf(path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    EXPECT_GT(pdf->numPages(), 3);
    int next = 1;
    for (int page = 0; page < pdf->numPages(); ++page) {
        for (const Word& word : wordsOf(*pdf, page)) {
            if (word.text.startsWith(u'L')) {
                EXPECT_EQ(word.text, u"L%1"_s.arg(next)) << "page " << page + 1;
                next = word.text.mid(1).toInt() + 1;
            }
        }
    }
    EXPECT_EQ(next, 301);
}

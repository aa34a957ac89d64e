// Printing from the viewer to a real printer: a CUPS queue on cups-pdf, the default printer of
// this test process (tests/support/cups_pdf_printer.h). The printed PDFs are read back.
#include "platform/system/journal.h"
#include "support/column_report.h"
#include "support/cups_pdf_printer.h"
#include "support/pdf_reading.h"
#include "support/qstring_printer.h"
#include "support/recording_interaction.h"
#include "support/sample_pdf.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "viewer/windows/report_printing.h"
#include "viewer/windows/viewer_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The print dialog, answered by the test: the pages offered are recorded, a range is chosen.
class ScriptedPrintDialog : public PrintDialogs {
public:
    int from = 0; // 0: every page
    int to = 0;
    QStringList offered; // "min-max from-to"

    bool askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage,
                    int toPage) override {
        offered.append(u"%1-%2 %3-%4"_s.arg(minPage).arg(maxPage).arg(fromPage).arg(toPage));
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        } else {
            printer.setPrintRange(QPrinter::AllPages);
        }
        return true;
    }
};

class ViewerPrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CupsPdfPrinter::use();
        // The printer's PDFs hold Type 3 glyphs that poppler complains about while it draws.
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    }

    void SetUp() override {
        if (!CupsPdfPrinter::use().available()) {
            GTEST_SKIP() << CupsPdfPrinter::use().reason().toStdString();
        }
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
    }
    void TearDown() override {
        if (!previousDir_.isEmpty()) {
            QDir::setCurrent(previousDir_);
        }
    }

    std::unique_ptr<Tfrm_view_rel> open(const QString& file) {
        auto window = std::make_unique<Tfrm_view_rel>(QStringList{u"SUMARIO"_s, file});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->setDialogs(nullptr, &dialog_);
        return window;
    }
    // Prints with "Imprimir" and answers the printed PDFs, each as the row (in hundredths of
    // the page's height) where ink starts on each of its pages. (The printer's PDF keeps the
    // glyphs but not their characters, so pages are told apart by where their text lies.)
    QList<QList<int>> print(Tfrm_view_rel& window) {
        CupsPdfPrinter::use().beginPrint();
        window.findChild<QAction*>(u"actImprimir"_s)->trigger();
        QList<QList<int>> jobs;
        for (const QString& output : CupsPdfPrinter::use().takeOutputs(work_.path())) {
            const QString keep = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS");
            if (!keep.isEmpty()) {
                QFile::copy(output, QDir(keep).filePath(QFileInfo(output).fileName()));
            }
            const auto document = loadPdf(output);
            QList<int> pages;
            for (int page = 0; document && page < document->numPages(); ++page) {
                pages.append(firstInkRow(document->page(page)->renderToImage(40, 40)));
            }
            jobs.append(pages);
        }
        return jobs;
    }
    static int firstInkRow(const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return 100 * y / image.height();
                }
            }
        }
        return -1;
    }

    TempFolder work_;
    QString previousDir_;
    Shown shown_;
    RecordingInteraction::Installed recorder_{shown_};
    ScriptedPrintDialog dialog_;
};

// Five pages (a form feed starts a page); page n has its text after 8 * (n - 1) empty
// lines, so each page's text starts lower than the one before.
QByteArray fivePages() {
    QByteArray report;
    for (int page = 1; page <= 5; ++page) {
        report += (page > 1 ? "\f" : "") + QByteArray("\r\n").repeated(8 * (page - 1)) + "Pagina " +
                  QByteArray::number(page) + "\r\n";
    }
    return report;
}

} // namespace

TEST_F(ViewerPrinting, TextReportWholeOrAPageRange) {
    work_.write(u"relatorio.txt"_s, fivePages());
    const auto window = open(u"relatorio.txt"_s);

    QList<QList<int>> jobs = print(*window);
    EXPECT_EQ(dialog_.offered, QStringList{u"1-5 1-5"_s});
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_EQ(jobs[0].size(), 5);
    const QList<int> whole = jobs[0];
    for (int page = 1; page < 5; ++page) {
        EXPECT_GT(whole[page], whole[page - 1]) << page;
    }

    dialog_.from = 2;
    dialog_.to = 3;
    jobs = print(*window);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0], whole.mid(1, 2));

    // A range past the printed pages keeps what exists; one wholly past them prints nothing.
    dialog_.from = 4;
    dialog_.to = 9;
    jobs = print(*window);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0], whole.mid(3, 2));
    dialog_.from = 7;
    dialog_.to = 9;
    EXPECT_TRUE(print(*window).isEmpty());
    ASSERT_EQ(shown_.messages.size(), 1);
    EXPECT_TRUE(shown_.messages[0].contains(u"5 páginas"_s)) << shown_.messages[0].toStdString();
}

// A fixed-column report keeps its columns on paper: each field at one x on every line, no
// line wrapped, 80 columns at the print copy's size and 132 shrunk to fit.
TEST_F(ViewerPrinting, FixedColumnsStandAtOneXOnPaper) {
    for (const auto& [width, step] : {std::pair{80, 10}, std::pair{132, 12}}) {
        const QString name = u"colunas%1.txt"_s.arg(width);
        work_.write(name, columnReport(width, step, 150));
        const auto window = open(name);
        CupsPdfPrinter::use().beginPrint();
        window->findChild<QAction*>(u"actImprimir"_s)->trigger();
        const QStringList outputs = CupsPdfPrinter::use().takeOutputs(work_.path());
        ASSERT_EQ(outputs.size(), 1);
        EXPECT_EQ(columnFaults(pdfWords(outputs[0]), width, step, 150), QStringList())
            << outputs[0].toStdString();
    }
}

TEST_F(ViewerPrinting, EachPageShowsInTheStatusWindowAndCancelGivesTheJobUp) {
    work_.write(u"relatorio.txt"_s, fivePages());
    writeSamplePdf(work_.file(u"folhas.pdf"_s), {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    for (const QString& file : {u"relatorio.txt"_s, u"folhas.pdf"_s}) {
        SCOPED_TRACE(file.toStdString());
        const auto window = open(file);
        dialog_.from = 2;
        dialog_.to = 4;
        shown_.statusTexts.clear();
        EXPECT_EQ(print(*window).size(), 1);
        EXPECT_EQ(shown_.statusTexts,
                  (QStringList{u"Printing page 2"_s, u"Printing page 3"_s, u"Printing page 4"_s}));

        shown_.statusTexts.clear();
        shown_.cancelAt = 2; // the second page shown, page 3
        EXPECT_TRUE(print(*window).isEmpty());
        EXPECT_EQ(shown_.statusTexts, (QStringList{u"Printing page 2"_s, u"Printing page 3"_s}));
        shown_.cancelAt = 0;
    }
    EXPECT_TRUE(shown_.messages.isEmpty()) << shown_.messages.join(u'|').toStdString();
}

TEST_F(ViewerPrinting, PdfReportWholeOrAPageRange) {
    writeSamplePdf(work_.file(u"folhas.pdf"_s), {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    const auto window = open(u"folhas.pdf"_s);

    dialog_.from = 2;
    dialog_.to = 3;
    QList<QList<int>> jobs = print(*window);
    ASSERT_EQ(jobs.size(), 1);
    // The sample's pages have their black bar lower on each page.
    ASSERT_EQ(jobs[0].size(), 2);
    const QList<int> range = jobs[0];
    EXPECT_LT(range[0], range[1]);

    dialog_.from = 0;
    jobs = print(*window);
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_EQ(jobs[0].size(), 4);
    EXPECT_EQ(jobs[0].mid(1, 2), range);
    // The PDF printer's first page is not set anew: the range's first page stays proposed.
    EXPECT_EQ(dialog_.offered, (QStringList{u"1-4 0-4"_s, u"1-4 2-4"_s}));
    EXPECT_TRUE(shown_.messages.isEmpty());
}

TEST_F(ViewerPrinting, UnattendedRunsPrintEverythingAndKeepAJournal) {
    TempFolder journalFolder;
    const QString journalFile = journalFolder.file(u"journal.txt"_s);
    ScopedEnvironment environment;
    environment.set("VUZUVEVA_JOURNAL", journalFile.toLocal8Bit());
    work_.write(u"relatorio.txt"_s, fivePages());
    writeSamplePdf(work_.file(u"folhas.pdf"_s), {u"a"_s, u"b"_s, u"c"_s});
    QList<QList<int>> textJobs;
    QList<QList<int>> pdfJobs;
    {
        const auto text = open(u"relatorio.txt"_s);
        text->setDialogs(nullptr, nullptr);
        textJobs = print(*text);
        const auto pdf = open(u"folhas.pdf"_s);
        pdf->setDialogs(nullptr, nullptr);
        pdfJobs = print(*pdf);
    }
    ASSERT_EQ(textJobs.size(), 1);
    EXPECT_EQ(textJobs[0].size(), 5);
    ASSERT_EQ(pdfJobs.size(), 1);
    EXPECT_EQ(pdfJobs[0].size(), 3);
    QFile journalText(journalFile);
    ASSERT_TRUE(journalText.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(journalText.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"print\tTavrin Sistemas"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"( RELATORIO.TXT ) (5 pages)"_s)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], u"print\tFOLHAS (3 pages)"_s);
}

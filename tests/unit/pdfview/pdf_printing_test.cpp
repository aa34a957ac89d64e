/*
 * Tests PdfPrinting: printing whole documents or page ranges in order, placing pages at real size
 * or shrinking them to the paper, following the source orientation, rejecting bad ranges before
 * any output, reading the range from a QPrinter, and stopping when the per-page callback declines.
 * Output goes to a PDF file through QPrinter and is read back with PdfDocument. Each printed
 * page's bar is checked against the source page it should come from.
 */
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_printing.h"
#include "platform/system/error.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A printer that writes a PDF file at a modest resolution (the tests read it back).
struct PdfFilePrinter {
    // Prints onto A4 paper at 100 dots per inch into the PDF file at path.
    explicit PdfFilePrinter(const QString& path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(100);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    QPrinter printer;
};

} // namespace

TEST(PdfPrinting, PrintsEveryPageOrARangeInOrder) {
    TempFolder folder;
    const PdfDocument document(
        writeSamplePdf(folder.file(u"in.pdf"_s), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // The cases show the range rules: an empty range prints all four pages, {2, 3} prints
    // zero-based source pages 1 and 2, {4, 4} prints only the last page, and a last of 0 runs to
    // the end, so {3, 0} prints pages 2 and 3.
    const struct {
        PageRange range;
        int firstPrinted; // zero-based page of the source
        int pages;
    } cases[] = {{{}, 0, 4}, {{2, 3}, 1, 2}, {{4, 4}, 3, 1}, {{3, 0}, 2, 2}};

    int run = 0;
    for (const auto& c : cases) {
        // Each case writes its own output file, so earlier results stay as they were.
        const QString out = folder.file(u"out%1.pdf"_s.arg(run++));
        PdfFilePrinter file(out);
        PdfPrinting::print(document, file.printer, u"ReportPrinter Report"_s, c.range);
        // The job name is passed on as the printer's document name.
        EXPECT_EQ(file.printer.docName(), u"ReportPrinter Report"_s);

        const PdfDocument printed(out);
        ASSERT_EQ(printed.pageCount(), c.pages) << run;
        for (int page = 0; page < c.pages; ++page) {
            // Output page page must show the bar of source page firstPrinted + page, which checks
            // both which pages were chosen and their order.
            EXPECT_NEAR(firstDarkRow(printed.page(page).render(0.5)),
                        sampleBarTop(c.firstPrinted + page) / 841.9, 0.01)
                << run << " page " << page;
        }
    }
}

TEST(PdfPrinting, PrintsAtRealSizeAndShrinksOnlyPagesLargerThanThePaper) {
    TempFolder folder;
    const struct {
        QPageSize::PageSizeId size;
        double pageHeight; // points
    } cases[] = {{QPageSize::A4, 841.9}, {QPageSize::A3, 1190.6}, {QPageSize::A5, 595.3}};
    for (const auto& c : cases) {
        const QString in =
            writeSamplePdf(folder.file(u"in%1.pdf"_s.arg(c.size)), {u"x"_s}, QPageSize(c.size));
        const QString out = folder.file(u"out%1.pdf"_s.arg(c.size));
        {
            // The printer lives only inside this block, so it is gone before the output is read.
            PdfFilePrinter file(out);
            PdfPrinting::print(PdfDocument(in), file.printer, u"job"_s);
        }
        // On A4 paper: a smaller page keeps its size from the top left, a larger one shrinks
        // as a whole (A3 to A4 keeps its proportions).
        const double barOnPaper =
            c.pageHeight > 842 ? sampleBarTop(0) / c.pageHeight : sampleBarTop(0) / 841.9;
        // For A5, the bar keeps its point offset on A4 paper, giving sampleBarTop(0) / 841.9. For
        // A3, the whole page is scaled to the paper, so its fraction of the page height is kept,
        // giving sampleBarTop(0) / 1190.6.
        EXPECT_NEAR(firstDarkRow(PdfDocument(out).page(0).render(0.5)), barOnPaper, 0.01) << c.size;
    }
}

TEST(PdfPrinting, TurnsThePaperToALandscapeDocument) {
    TempFolder folder;
    const QString in = writeSamplePdf(folder.file(u"in.pdf"_s), {u"x"_s}, QPageSize(QPageSize::A4));
    // A page 841.9 points wide by 595.3 high, which is A4 turned on its side; ExactMatch keeps
    // that exact size.
    const QString wide = writeSamplePdf(
        folder.file(u"wide.pdf"_s), {u"x"_s},
        QPageSize(QSizeF(841.9, 595.3), QPageSize::Point, {}, QPageSize::ExactMatch));
    // The same output path is reused, so each source overwrites the previous result.
    for (const QString& source : {wide, in}) {
        const QString out = folder.file(u"out.pdf"_s);
        {
            PdfFilePrinter file(out);
            PdfPrinting::print(PdfDocument(source), file.printer, u"job"_s);
        }
        const QSizeF printed = PdfDocument(out).pageSize(0);
        const QSizeF original = PdfDocument(source).pageSize(0);
        // The printed page must be landscape exactly when the source page is.
        EXPECT_EQ(printed.width() > printed.height(), original.width() > original.height())
            << source.toStdString();
    }
}

TEST(PdfPrinting, RangesOutsideTheDocumentFailBeforePrinting) {
    TempFolder folder;
    const PdfDocument document(writeSamplePdf(folder.file(u"in.pdf"_s), {u"a"_s, u"b"_s}));
    // For a two-page document each of these fails: a first page of 0, a last page past the end, a
    // first page after the last, and a first page past the end with a last of 0.
    for (const PageRange range :
         {PageRange{0, 1}, PageRange{1, 3}, PageRange{2, 1}, PageRange{3, 0}}) {
        PdfFilePrinter file(folder.file(u"out.pdf"_s));
        EXPECT_THROW(PdfPrinting::print(document, file.printer, u"job"_s, range), Error)
            << range.first << "-" << range.last;
    }
    // No output file exists, so the range was checked before any page was printed.
    EXPECT_FALSE(QFile::exists(folder.file(u"out.pdf"_s)));
}

TEST(PdfPrinting, TakesTheRangeChosenForThePrinter) {
    QPrinter printer;
    // An untouched printer gives first 1 and last 0, the open-ended form that runs to the end.
    EXPECT_EQ(PdfPrinting::rangeOf(printer).first, 1);
    EXPECT_EQ(PdfPrinting::rangeOf(printer).last, 0);
    // When a page range is chosen, its from and to values pass through unchanged.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 5);
    EXPECT_EQ(PdfPrinting::rangeOf(printer).first, 2);
    EXPECT_EQ(PdfPrinting::rangeOf(printer).last, 5);
}

TEST(PdfPrinting, AJobGivenUpBeforeAPageStopsThere) {
    TempFolder folder;
    const PdfDocument document(writeSamplePdf(folder.file(u"in.pdf"_s), {u"a"_s, u"b"_s, u"c"_s}));
    const QString out = folder.file(u"out.pdf"_s);
    QList<int> asked;
    {
        PdfFilePrinter file(out);
        // The callback is asked about pages 1 and 2; returning false for page 2 stops the job and
        // makes print return false.
        EXPECT_FALSE(PdfPrinting::print(document, file.printer, u"job"_s, {}, [&](int page) {
            asked.append(page);
            return page < 2;
        }));
    }
    // Page 3 is never asked about once page 2 was declined.
    EXPECT_EQ(asked, (QList<int>{1, 2}));
}

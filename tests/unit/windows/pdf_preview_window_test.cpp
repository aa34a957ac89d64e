/*
 * Tests the modal PDF preview window built over a three-page sample PDF written into a temporary
 * folder: its page count, its zoom buttons, saving a copy, closing, rejecting bad files, and
 * printing. Each fixture test gets a fresh folder, PDF and window, built in that order. Printing
 * runs under a recording interaction that collects the status titles and texts it is shown and can
 * cancel at a chosen text. The print and save buttons are checked against the options passed to
 * setOptions.
 */
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_preview_window.h"
#include "platform/system/error.h"
#include "support/recording_interaction.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// An unreadable or missing file yields an empty array, so a byte comparison with the real PDF
// fails instead of throwing.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PdfPreviewWindowTest : public ::testing::Test {
protected:
    // Throws rather than returning null, so a renamed or missing button ends the test with its
    // name instead of crashing on a null click.
    QPushButton* button(const QString& name) {
        auto* found = window.findChild<QPushButton*>(name);
        if (found == nullptr) {
            throw std::runtime_error("no button " + name.toStdString());
        }
        return found;
    }

    // Declaration order matters: the PDF is written into this folder, and the window opens that
    // PDF, so moving these members would build from unset values.
    TempFolder folder;
    QString pdf = writeSamplePdf(folder.file(u"report.pdf"_s), {u"1"_s, u"2"_s, u"3"_s});
    PdfPreviewWindow window{u"Report Preview"_s, pdf};
};

} // namespace

TEST_F(PdfPreviewWindowTest, ShowsEveryPageWithZoomButtons) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), u"Report Preview"_s);
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.pageView().pageCount(), 3);
    // The label is in Portuguese and uses the plural form for three pages.
    EXPECT_EQ(window.findChild<QLabel*>(u"pageCountLabel"_s)->text(), u"3 páginas"_s);

    const auto* zoomLabel = window.findChild<QLabel*>(u"zoomLabel"_s);
    EXPECT_EQ(zoomLabel->text(), u"100%"_s);
    // The expected values show a zoom step of 30 points: 100 becomes 130, and two steps out give
    // 130 - 30 - 30 = 70.
    QTest::mouseClick(button(u"zoomInButton"_s), Qt::LeftButton);
    EXPECT_EQ(window.pageView().zoom(), 130.0);
    EXPECT_EQ(zoomLabel->text(), u"130%"_s);
    QTest::mouseClick(button(u"zoomOutButton"_s), Qt::LeftButton);
    QTest::mouseClick(button(u"zoomOutButton"_s), Qt::LeftButton);
    EXPECT_EQ(zoomLabel->text(), u"70%"_s);
    // Actual size goes back to 100 whatever the current zoom.
    QTest::mouseClick(button(u"actualSizeButton"_s), Qt::LeftButton);
    EXPECT_EQ(window.pageView().zoom(), 100.0);
}

// The case table covers the extension rule: a name ending in .pdf in any case is kept, and any
// other name gets .pdf appended, even if it already has an extension such as .v2.
TEST_F(PdfPreviewWindowTest, SavesAByteIdenticalCopyWithThePdfExtension) {
    const struct {
        QString chosen;
        QString written;
    } cases[] = {
        {u"copy.pdf"_s, u"copy.pdf"_s},
        {u"copy"_s, u"copy.pdf"_s},
        {u"labels.PDF"_s, u"labels.PDF"_s},
        {u"report.v2"_s, u"report.v2.pdf"_s},
    };
    for (const auto& c : cases) {
        // The return value is the path that was actually written, which can differ from the chosen
        // one.
        const QString written = window.saveCopyTo(folder.file(c.chosen));
        EXPECT_EQ(written, folder.file(c.written));
        EXPECT_EQ(bytesOf(written), bytesOf(pdf)) << c.chosen.toStdString();
    }

    // An older file of that name is replaced as a whole.
    const QString old = folder.write(u"old.pdf"_s, QByteArray(200000, 'x'));
    window.saveCopyTo(old);
    EXPECT_EQ(bytesOf(old), bytesOf(pdf));

    // Saving over the previewed file itself keeps it whole.
    const QByteArray original = bytesOf(pdf);
    // The source and the target are the same file here, so reading and writing must not clobber
    // each other.
    window.saveCopyTo(pdf);
    EXPECT_EQ(bytesOf(pdf), original);
}

TEST_F(PdfPreviewWindowTest, SavingWhereNoFileCanBeWrittenFails) {
    // The target folder does not exist, so the write has to fail with Error and leave no partial
    // file behind.
    EXPECT_THROW(window.saveCopyTo(folder.file(u"no/such/folder/copy.pdf"_s)), Error);
    EXPECT_FALSE(QFile::exists(folder.file(u"no/such/folder/copy.pdf"_s)));
}

TEST_F(PdfPreviewWindowTest, ClosesWithTheCloseButtonOrEscape) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button(u"closeButton"_s), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Escape is sent to the page view, a child widget, and still has to close the whole window.
    QTest::keyClick(&window.pageView(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(PdfPreviewWindowOpen, AFileThatIsNoPdfFails) {
    TempFolder folder;
    // A missing file and a file whose contents are plain text both make the constructor throw.
    EXPECT_THROW(PdfPreviewWindow(u"Report Preview"_s, folder.file(u"missing.pdf"_s)), Error);
    EXPECT_THROW(PdfPreviewWindow(u"Report Preview"_s, folder.write(u"bad.pdf"_s, "text")), Error);
}

TEST_F(PdfPreviewWindowTest, PrintsUnderTheStatusTextAndOffersOnlyWhatItsOptionsAllow) {
    Shown status;
    // Held in an optional so the recording can be uninstalled with reset() before the window is
    // shown for the button checks.
    std::optional<RecordingInteraction::Installed> recording(std::in_place, status);
    PreviewOptions options;
    options.printJobTitle = u"ReportPrinter Report"_s;
    options.statusTitle = u"Report Status"_s;
    // %p is replaced by each page number in turn, giving one status text per page.
    options.printStatus = u"Imprimindo página %p"_s;
    window.setOptions(options);

    const auto printed = [&](const QString& name) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.file(name));
        // Each call prints into its own PDF file in the temporary folder.
        printer.setResolution(50);
        return window.printTo(printer);
    };
    EXPECT_TRUE(printed(u"all.pdf"_s));
    // One status title for the whole job, not one per page.
    EXPECT_EQ(status.statusTitles, QStringList{u"Report Status"_s});
    EXPECT_EQ(status.statusTexts, (QStringList{u"Imprimindo página 1"_s, u"Imprimindo página 2"_s,
                                               u"Imprimindo página 3"_s}));

    status = {};
    // The recording cancels when the second text arrives, so printTo has to report failure after
    // exactly two pages of status.
    status.cancelAt = 2;
    EXPECT_FALSE(printed(u"cancelled.pdf"_s)); // a cancel in the status window stops the job
    EXPECT_EQ(status.statusTexts.size(), 2);

    status = {};
    // An empty print status means no status window is opened at all, so no title is recorded.
    options.printStatus.clear(); // no status window
    window.setOptions(options);
    EXPECT_TRUE(printed(u"quiet.pdf"_s));
    EXPECT_TRUE(status.statusTitles.isEmpty());
    recording.reset();

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The two cases flip both flags, so each button is seen both shown and hidden.
    for (const auto& [print, save] : {std::pair{true, false}, std::pair{false, true}}) {
        options.allowPrint = print;
        options.allowSave = save;
        window.setOptions(options);
        EXPECT_EQ(button(u"printButton"_s)->isVisible(), print);
        EXPECT_EQ(button(u"saveButton"_s)->isVisible(), save);
    }
}

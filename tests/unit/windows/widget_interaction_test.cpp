/*
 * Tests the widget-based interaction: its message boxes, its modal preview and its progress
 * window. The whileModal helper lets a test inspect and close a modal window that blocks the call
 * that opened it, by queueing a zero-delay timer that runs inside the modal event loop.
 */
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_preview_window.h"
#include "platform/system/application_title.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"
#include "windows/status_window.h"
#include "windows/widget_interaction.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Once the modal window that `open` shows is up, hands it to `answer`, which closes it.
// Fails (and closes every window, so the test ends) when no modal window appears.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    // The timer fires only once open() has entered the modal's event loop; with no modal window,
    // closing all windows makes open() return instead of hanging the test.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            QApplication::closeAllWindows();
            return;
        }
        answered = true;
        answer(modal);
        // An ASSERT inside answer returns early before the closing click, so the window is closed
        // here to let open() return.
        if (modal->isVisible()) { // a failed check left it open
            modal->close();
        }
    });
    open();
    EXPECT_TRUE(answered) << "no modal window was shown";
}

} // namespace

TEST(WidgetInteraction, MessageBoxesCarryTheirTitleTextAndIcon) {
    // The message box from showMessage is expected to carry this application title as its window
    // title.
    setApplicationTitle(u"Vuzuveva"_s);
    WidgetInteraction interaction;
    const struct {
        std::function<void()> show;
        QString title;
        QString text;
        QMessageBox::Icon icon;
    } cases[] = {
        {[&] { interaction.showMessage(u"Probelmas ao imprimir a promissória. x"_s); },
         u"Vuzuveva"_s, u"Probelmas ao imprimir a promissória. x"_s, QMessageBox::Information},
        {[&] { interaction.showError(u"Relatório"_s, u"Access violation"_s); }, u"Relatório"_s,
         u"Access violation"_s, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        whileModal(c.show, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->text(), c.text);
            EXPECT_EQ(box->icon(), c.icon);
            // Each box offers only an OK button, which is clicked to return.
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
    }
}

TEST(WidgetInteraction, PreviewIsModalAndReturnsWhenClosed) {
    TempFolder folder;
    const QString pdf = writeSamplePdf(folder.file(u"labels.pdf"_s), {u"a"_s, u"b"_s});
    WidgetInteraction interaction;
    PreviewOptions options;
    options.printJobTitle = u"Rave Report"_s;
    // Only saving is turned off, so the print button must stay visible while the save button is
    // hidden.
    options.allowSave = false;
    whileModal([&] { interaction.showPreview(u"Report Preview"_s, pdf, 2, options); },
               [](QWidget* modal) {
                   auto* preview = qobject_cast<PdfPreviewWindow*>(modal);
                   ASSERT_NE(preview, nullptr);
                   EXPECT_EQ(preview->windowTitle(), u"Report Preview"_s);
                   EXPECT_EQ(preview->pageView().pageCount(), 2);
                   EXPECT_EQ(preview->options().printJobTitle, u"Rave Report"_s);
                   EXPECT_TRUE(preview->findChild<QPushButton*>(u"printButton"_s)->isVisible());
                   EXPECT_FALSE(preview->findChild<QPushButton*>(u"saveButton"_s)->isVisible());
                   preview->findChild<QPushButton*>(u"closeButton"_s)->click();
               });
}

TEST(WidgetInteraction, ProgressIsAStatusWindowWithTheTitle) {
    WidgetInteraction interaction;
    const std::unique_ptr<ProgressWindow> progress = interaction.openProgress(u"Report Status"_s);
    // The concrete window type is checked; a null cast means openProgress returned some other
    // progress window.
    auto* window = dynamic_cast<StatusWindow*>(progress.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Report Status"_s);
}

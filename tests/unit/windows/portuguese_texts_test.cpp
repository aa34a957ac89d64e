// Every text a user reads in our windows is Portuguese: our own words, and Qt's through its
// Brazilian Portuguese catalogue; only the texts the system quotes as they stand ("Report
// Preview", "Report Status", "Generating page %p", "Printing page %p") keep their English.
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_preview_window.h"
#include "platform/pdfview/windows/pdf_search_panel.h"
#include "platform/system/folders.h"
#include "platform/system/qt_translations.h"
#include "support/sample_pdf.h"
#include "support/search_window.h"
#include "support/temp_folder.h"
#include "windows/status_window.h"
#include "windows/widget_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Texts the system passes in and shows as given; they are cut out before the search for English
// words, with %p also matching a page number.
const QStringList quotedTexts = {u"Report Preview"_s, u"Report Status"_s, u"Generating page %p"_s,
                                 u"Printing page %p"_s};

// The words of the English texts these windows showed, and of Qt's own buttons.
const QStringList englishWords = {
    u"page"_s,  u"pages"_s,  u"print"_s, u"save"_s,      u"close"_s,  u"cancel"_s,
    u"zoom"_s,  u"in"_s,     u"out"_s,   u"actual"_s,    u"size"_s,   u"find"_s,
    u"stop"_s,  u"found"_s,  u"not"_s,   u"searching"_s, u"search"_s, u"stopped"_s,
    u"text"_s,  u"to"_s,     u"of"_s,    u"yes"_s,       u"apply"_s,  u"abort"_s,
    u"retry"_s, u"ignore"_s, u"help"_s,  u"discard"_s,   u"open"_s,   u"as"_s};

// The English words of `text`, once the quoted texts are taken out.
QStringList englishIn(QString text) {
    // Example: "Generating page %p" is escaped, which turns %p into \%p, and then becomes a
    // pattern in which %p or a number such as 12 matches, so "Generating page 12" is removed
    // whole.
    for (const QString& quoted : quotedTexts) {
        // As shown: %p stands for a page number.
        const QString pattern =
            QRegularExpression::escape(quoted).replace(u"\\%p"_s, u"(%p|\\d+)"_s);
        text.remove(QRegularExpression(pattern));
    }
    QStringList found;
    // \p{L} keeps accented letters inside words, so "páginas" stays one word instead of splitting
    // at the á.
    static const QRegularExpression nonLetters(u"[^\\p{L}]+"_s);
    // The & mnemonic markers are removed first, so "&Zoom" is compared as "Zoom".
    for (const QString& word : text.remove(u'&').split(nonLetters, Qt::SkipEmptyParts)) {
        // The comparison ignores case, but the word is returned as it appears, for example "Zoom"
        // and "In".
        if (englishWords.contains(word.toLower())) {
            found.append(word);
        }
    }
    return found;
}

// Every text a window shows: its title, its labels, buttons, placeholders and list items.
QStringList textsOf(const QWidget& window) {
    // Only these kinds of text are checked: window title, label text, button text, line-edit
    // placeholder and list items.
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        texts.append(button->text());
    }
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        texts.append(box->placeholderText());
    }
    for (const QListWidget* list : window.findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            texts.append(list->item(row)->text());
        }
    }
    return texts;
}

QStringList englishInWindow(const QWidget& window) {
    QStringList found;
    for (const QString& text : textsOf(window)) {
        found += englishIn(text);
    }
    return found;
}

class PortugueseTexts : public ::testing::Test {
protected:
    // Installs Qt's Portuguese catalogue once for the whole suite, before any window is built; if
    // it cannot be loaded, every test here would be checking untranslated Qt texts.
    static void SetUpTestSuite() { ASSERT_TRUE(installQtPortuguese()); }

    TempFolder folder_;
};

} // namespace

// Checks the checker itself: English words are found, and quoted texts, with or without a page
// number, are ignored.
TEST_F(PortugueseTexts, TheCheckSeesEnglish) {
    EXPECT_EQ(englishIn(u"&Zoom In — 1 page found"_s),
              (QStringList{u"Zoom"_s, u"In"_s, u"page"_s, u"found"_s}));
    EXPECT_TRUE(englishIn(u"Report Preview — Generating page %p, Printing page 12"_s).isEmpty());
}

TEST_F(PortugueseTexts, ThePreviewWindow) {
    // One page and two pages, so both the singular "página" and the plural "páginas" label are
    // checked.
    for (const QStringList& pages : {QStringList{u"um"_s}, QStringList{u"um"_s, u"dois"_s}}) {
        PdfPreviewWindow window(u"Report Preview"_s,
                                writeSamplePdf(folder_.file(u"etiquetas.pdf"_s), pages));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), u"Report Preview"_s);
        EXPECT_EQ(englishInWindow(window), QStringList());
        EXPECT_TRUE(textsOf(window).contains(pages.size() == 1 ? u"1 página"_s : u"2 páginas"_s));
        // Screenshots are written only when this environment variable names a folder; otherwise
        // nothing is saved.
        if (const QString shots = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS"); !shots.isEmpty()) {
            window.grab().save(u"%1/preview-%2.png"_s.arg(shots).arg(pages.size()));
        }
    }
}

// "Salvar..." proposes the document's name in the user's documents folder, in Qt's
// Portuguese file dialog.
TEST_F(PortugueseTexts, TheSaveDialogOfThePreview) {
    PdfPreviewWindow window(u"Report Preview"_s,
                            writeSamplePdf(folder_.file(u"etiquetas.pdf"_s), {u"um"_s}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString proposed;
    QStringList english;
    // Clicking Save blocks in the dialog's own event loop, so this zero-delay timer runs inside
    // that loop and inspects the dialog; if no file dialog is active, nothing is recorded and the
    // file-name check below fails.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            proposed = dialog->selectedFiles().value(0);
            english = englishInWindow(*dialog);
            if (const QString shots = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS");
                !shots.isEmpty()) {
                dialog->grab().save(shots + u"/save-dialog.png"_s);
            }
            // Rejecting closes the dialog without saving, so the click returns.
            dialog->reject();
        }
    });
    QTest::mouseClick(window.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
    EXPECT_EQ(QFileInfo(proposed).fileName(), u"etiquetas.pdf"_s);
    if (QDir(folders::documents()).exists()) { // else the dialog opens where it can
        // The expected path joins the folder and the name with no separator, so
        // folders::documents() is expected to end with one.
        EXPECT_EQ(proposed, folders::documents() + u"etiquetas.pdf"_s);
    }
    EXPECT_EQ(english, QStringList());
}

TEST_F(PortugueseTexts, ThePdfSearchPanelBeforeDuringAndAfterASearch) {
    // The document is shared as const with the search window, which reads it while searching.
    const auto document = std::make_shared<const PdfDocument>(
        writeSamplePdf(folder_.file(u"s.pdf"_s), {u"Folha um"_s, u"Folha dois"_s}));
    SearchWindow search(document);
    QWidget& window = search.window;
    PdfSearchPanel* panel = search.panel;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(englishInWindow(window), QStringList());
    // Each search is checked right after it starts and again once it has finished, because the
    // panel shows different texts during and after a search.
    for (const QString& text : {u"folha"_s, u"dois"_s, u"nada"_s}) {
        SCOPED_TRACE(text.toStdString());
        panel->search(text);
        EXPECT_EQ(englishInWindow(window), QStringList());
        // Waits up to 10 seconds for the search to finish; without this the second check could
        // still see the in-progress state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->searching(); }, 10000));
        EXPECT_EQ(englishInWindow(window), QStringList());
        if (const QString shots = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS"); !shots.isEmpty()) {
            window.grab().save(u"%1/search-%2.png"_s.arg(shots, text));
        }
    }
}

TEST_F(PortugueseTexts, TheStatusWindow) {
    StatusWindow status(u"Report Status"_s);
    // "Generating page 1" matches a quoted text with a page number, so it does not count as
    // English.
    status.setText(u"Generating page 1"_s);
    EXPECT_EQ(status.windowTitle(), u"Report Status"_s);
    EXPECT_EQ(englishInWindow(status), QStringList());
    if (const QString shots = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS"); !shots.isEmpty()) {
        status.grab().save(shots + u"/status.png"_s);
    }
}

// Our message boxes have an OK button, the same word in Portuguese; Qt's other buttons
// come from its catalogue.
TEST_F(PortugueseTexts, MessageBoxButtons) {
    QStringList buttons;
    // showMessage blocks until the box closes, so the box is read and accepted from a timer
    // running inside its event loop.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (const QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
            }
            box->accept();
        }
    });
    WidgetInteraction().showMessage(u"Email inválido."_s);
    EXPECT_EQ(buttons, QStringList{u"OK"_s});

    // Never shown; it is built only to read the texts Qt gives its standard buttons under the
    // installed catalogue.
    QMessageBox box(QMessageBox::Question, u"t"_s, u"x"_s,
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save | QMessageBox::Close |
                        QMessageBox::Yes | QMessageBox::No);
    QStringList qtButtons;
    for (const QAbstractButton* button : box.buttons()) {
        qtButtons.append(button->text());
    }
    QStringList english;
    for (const QString& text : qtButtons) {
        english += englishIn(text);
    }
    EXPECT_EQ(english, QStringList()) << qtButtons.join(u'|').toStdString();
    // A positive check that the Portuguese catalogue is in effect, beyond just the absence of
    // English words.
    EXPECT_TRUE(qtButtons.contains(u"Cancelar"_s)) << qtButtons.join(u'|').toStdString();
}

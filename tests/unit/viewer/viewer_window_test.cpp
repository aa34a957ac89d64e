// The viewer window driven through Qt Test (offscreen): loading each kind of report, the
// ribbon and status bar it leaves, search, zoom and the caret panels.
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_search_panel.h"
#include "platform/richtext/tab_leaders.h"
#include "platform/system/application_title.h"
#include "support/recording_interaction.h"
#include "support/sample_pdf.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "support/widget_parts.h"
#include "viewer/report_names.h"
#include "viewer/windows/viewer_window.h"
#include "windows/zoom_text_edit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window title starts with this banner; with no report loaded, the title is the banner alone.
const QString banner = QString::fromUtf16(report_names::vendorBanner);

// Each test runs in its own temporary working folder, so reports are opened by bare names. The
// application title is reset before and after each test because loading a report sets it to the
// upper-cased file name.
class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        setApplicationTitle(u"Vuzuveva"_s);
    }
    void TearDown() override {
        QDir::setCurrent(previousDir_);
        setApplicationTitle(u"Vuzuveva"_s);
    }

    // The viewer for these arguments, shown (its show event loads the report) and active.
    std::unique_ptr<Tfrm_view_rel> open(const QStringList& arguments) {
        auto window = std::make_unique<Tfrm_view_rel>(arguments);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The tests compare QApplication::focusWidget() with the window's parts, so the window is
        // made the active one here.
        QApplication::setActiveWindow(window.get());
        return window;
    }
    // Saves a picture of the window when VUZUVEVA_SCREENSHOTS names a folder.
    static void picture(QWidget& window, const QString& name) {
        // Without the variable nothing is written, so pictures are taken only when asked for.
        const QString folder = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            window.grab().save(QDir(folder).filePath(name + u".png"_s));
        }
    }
    // Checks RibbonGroup1 to RibbonGroup5 in order. A text report leaves groups 1 to 3 visible, a
    // PDF leaves 4 and 5, and a window with nothing loaded shows all five.
    static QStringList visibleGroups(QWidget& window) {
        QStringList visible;
        for (int group = 1; group <= 5; ++group) {
            const QString name = u"RibbonGroup%1"_s.arg(group);
            if (part<QFrame>(window, name)->isVisible()) {
                visible.append(name);
            }
        }
        return visible;
    }
    // The display copy is the ZoomTextEdit named redtSumario; vfRichEdit() gives the window's
    // separate print copy.
    static ZoomTextEdit& display(QWidget& window) {
        return *part<ZoomTextEdit>(window, u"redtSumario"_s);
    }
    static QString selected(QWidget& window) { return display(window).textCursor().selectedText(); }
    // Goes through the button with a real mouse click, not through its action, so the button's own
    // wiring is tested.
    void click(QWidget& window, const QString& button) {
        QTest::mouseClick(part<QToolButton>(window, button), Qt::LeftButton);
    }

    TempFolder work_;
    QString previousDir_;
    Shown shown_;
    // Declared after shown_, so it is built after and destroyed before the record it writes
    // messages and status texts into.
    RecordingInteraction::Installed recorder_{shown_};
};

// Holds bytes above ASCII and CRLF line ends; the tests below give the text both copies must show
// for it.
const QByteArray plainReport =
    "Relat\xf3rio de vendas \x80 10 \x96 a\xe7\xe3o\r\nSegunda linha\r\n";
// The \par ends the first paragraph, so the display's first block is the accented word followed by
// the bold group's text.
const QByteArray rtfReport = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                             "Relat\\'f3rio {\\b em negrito}\\par segunda linha\\par}";

} // namespace

// The kind of report follows the last extension in any letter case: folhas.Pdf loads as a PDF,
// while lista.pdf.txt and semponto load as text. The title is the banner, two spaces, two dashes,
// two spaces, then the upper-cased name in parentheses, e.g. "  --  ( VENDAS.TXT )".
TEST_F(ViewerWindow, LoadsEachKindOfReport) {
    writeSamplePdf(work_.file(u"folhas.Pdf"_s), {u"Folha um"_s, u"Folha dois"_s});
    work_.write(u"vendas.txt"_s, plainReport);
    work_.write(u"rel.rtf"_s, rtfReport);
    work_.write(u"lista.pdf.txt"_s, "lista em texto\r\n");
    work_.write(u"semponto"_s, "sem extensao\r\n");
    const QStringList textGroups{u"RibbonGroup1"_s, u"RibbonGroup2"_s, u"RibbonGroup3"_s};
    const struct {
        QString file;
        bool pdf;
        QString shownText; // the display copy's first line
    } cases[] = {
        {u"vendas.txt"_s, false, u"Relatório de vendas € 10 – ação"_s},
        {u"rel.rtf"_s, false, u"Relatório em negrito"_s},
        {u"lista.pdf.txt"_s, false, u"lista em texto"_s},
        {u"semponto"_s, false, u"sem extensao"_s},
        {u"folhas.Pdf"_s, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto window = open({u"SUMARIO"_s, c.file});
        const QString upper = c.file.toUpper();
        EXPECT_EQ(window->windowTitle(), banner + u"  --  ( "_s + upper + u" )"_s);
        EXPECT_EQ(part<QLabel>(*window, u"Ribbon1Caption"_s)->text(), window->windowTitle());
        // The application title becomes the upper-cased file name, which is why the fixture resets
        // it.
        EXPECT_EQ(applicationTitle(), upper);
        // Qt would append a display name to the title the window manager shows.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        EXPECT_EQ(window->isPdfReport(), c.pdf);
        // Panel 5 has text for every report that loads; it stays empty when the file is missing.
        EXPECT_FALSE(window->panelText(5).isEmpty());
        EXPECT_FALSE(part<QLabel>(*window, u"lblFindTexto"_s)->isVisible());
        EXPECT_FALSE(part<PdfSearchPanel>(*window, u"gtPDFSearchPanel1"_s)->isVisible());
        // A PDF leaves no print copy and hides the display copy. The page view starts at 100,
        // panels 0 to 3 collapse to width 0, and panel 4 shows only its label.
        if (c.pdf) {
            EXPECT_EQ(visibleGroups(*window), (QStringList{u"RibbonGroup4"_s, u"RibbonGroup5"_s}));
            EXPECT_EQ(window->vfRichEdit(), nullptr);
            EXPECT_FALSE(display(*window).isVisible());
            auto* view = part<PdfPageView>(*window, u"gtPDFSumario"_s);
            EXPECT_TRUE(view->isVisible());
            EXPECT_EQ(view->pageCount(), 2);
            EXPECT_DOUBLE_EQ(view->zoom(), 100.0);
            for (int panel = 0; panel < 4; ++panel) {
                EXPECT_EQ(window->panelWidth(panel), 0) << panel;
            }
            EXPECT_EQ(window->panelText(4), u"Data do arquivo:"_s);
        } else {
            EXPECT_EQ(visibleGroups(*window), textGroups);
            ASSERT_NE(window->vfRichEdit(), nullptr);
            EXPECT_TRUE(display(*window).isVisible());
            EXPECT_FALSE(part<PdfPageView>(*window, u"gtPDFSumario"_s)->isVisible());
            EXPECT_EQ(display(*window).document()->firstBlock().text(), c.shownText);
            EXPECT_EQ(QApplication::focusWidget(), &display(*window));
            EXPECT_EQ(window->panelText(1), u"1"_s);
            EXPECT_EQ(window->panelText(3), u"1"_s);
            EXPECT_EQ(window->panelWidth(0), 50);
        }
        picture(*window, u"viewer-"_s + c.file);
    }
}

// A cash closing written as RTF: its table is a table in the display copy, and the dots of
// its leaders are drawn over the text (the layout draws no leader).
TEST_F(ViewerWindow, RtfTablesAndTabLeadersShow) {
    // The fixture is read through the VUZUVEVA_SOURCE_DIR literal and copied into the working
    // folder, because the viewer opens reports relative to it.
    QFile fixture(QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/fixtures/rtf/cash_closing.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    work_.write(u"fechamento.rtf"_s, fixture.readAll());
    const auto window = open({u"SUMARIO"_s, u"fechamento.rtf"_s});
    QTextDocument& shown = *display(*window).document();
    const QTextBlock header = shown.find(u"Forma de pagamento"_s).block();
    // currentTable() is null when the header's block is not inside a table, which the next
    // assertion catches.
    const QTextTable* table = QTextCursor(header).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 7);
    EXPECT_EQ(table->columns(), 3);
    // Cell (6, 2) is the last row's last column of the 7 by 3 table.
    EXPECT_EQ(table->cellAt(6, 2).firstCursorPosition().block().text(), u"15.912,25"_s);

    // Where the dots of "Operador:" go, the window shows ink.
    const QTextBlock operador = shown.find(u"Operador:"_s).block();
    // TabLeaders::marks says where the leader glyphs of that block go: a start x, a glyph count,
    // an advance and a baseline.
    const std::vector<LeaderMark> dots = TabLeaders::marks(shown, operador);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].glyph, u'.');
    // Dark pixels (gray below 160) are counted in a four-pixel band that ends on the baseline,
    // across count × advance pixels. With 20 dots, for example, more than 10 dark pixels are
    // needed (integer halving).
    const QImage image = display(*window).viewport()->grab().toImage();
    int ink = 0;
    for (double x = dots[0].x; x < dots[0].x + dots[0].count * dots[0].advance; x += 1) {
        for (int dy = -3; dy <= 0; ++dy) {
            ink += qGray(image.pixel(static_cast<int>(x),
                                     static_cast<int>(dots[0].baseline) + dy)) < 160;
        }
    }
    EXPECT_GT(ink, dots[0].count / 2);
    picture(*window, u"viewer-cash-closing"_s);
}

// Both copies keep a plain-text report's columns: monospaced, the print copy at the window
// font's size.
TEST_F(ViewerWindow, PlainTextShowsAndPrintsInCourier) {
    work_.write(u"vendas.txt"_s, plainReport);
    const auto window = open({u"SUMARIO"_s, u"vendas.txt"_s});
    const QTextCharFormat shown =
        display(*window).document()->begin().begin().fragment().charFormat();
    // begin().begin().fragment() is the first fragment of the first block, so both formats are
    // those of the report's first characters.
    const QTextCharFormat printed = window->vfRichEdit()->begin().begin().fragment().charFormat();
    EXPECT_TRUE(QFontInfo(shown.font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(printed.font()).fixedPitch());
    EXPECT_EQ(QFontInfo(printed.font()).pointSizeF(), 8.25);
    // The print copy reads the same bytes into the same first line as the display copy.
    EXPECT_EQ(window->vfRichEdit()->firstBlock().text(), u"Relatório de vendas € 10 – ação"_s);
}

// Two paths that cannot be loaded: a name holding a backslash, and a folder named like a text
// report. Each gives one message that ends with "\n\r" and the path exactly as given, and leaves
// the window as designed: banner title, all five groups, an empty display copy and no print copy.
TEST_F(ViewerWindow, MissingFileOrAFolderLeavesTheWindowAsDesigned) {
    QDir().mkpath(work_.file(u"pasta.txt"_s));
    for (const QString& path : {u"rel\\nada.txt"_s, u"pasta.txt"_s}) {
        SCOPED_TRACE(path.toStdString());
        shown_.messages.clear();
        // The third argument "S" still enables email when no report loads, as the last check
        // shows.
        const auto window = open({u"SUMARIO"_s, path, u"S"_s});
        EXPECT_EQ(shown_.messages, QStringList{u"Arquivo não encontrado.\n\r"_s + path});
        EXPECT_EQ(window->windowTitle(), banner);
        EXPECT_EQ(applicationTitle(), u"Vuzuveva"_s);
        EXPECT_EQ(visibleGroups(*window).size(), 5);
        EXPECT_TRUE(display(*window).isVisible());
        EXPECT_TRUE(display(*window).document()->isEmpty());
        EXPECT_FALSE(part<PdfPageView>(*window, u"gtPDFSumario"_s)->isVisible());
        EXPECT_EQ(window->vfRichEdit(), nullptr);
        EXPECT_FALSE(window->isPdfReport());
        EXPECT_EQ(window->panelText(0), u"Linha:"_s);
        EXPECT_TRUE(window->panelText(5).isEmpty());
        EXPECT_TRUE(part<QAction>(*window, u"actEmail"_s)->isEnabled());
        picture(*window, u"viewer-missing"_s);
    }
}

// These windows are never shown, so the show event never loads them; gerarPDFExterno loads the
// report itself. That loading shows no message, keeps the banner title and the application title,
// and leaves panel 5 and the ribbon groups as designed. isVisibleTo is used because the windows
// never become visible.
TEST_F(ViewerWindow, ConversionLoadingTouchesNothingTheUserSees) {
    Tfrm_view_rel missing({u"SUMARIO"_s, u"nada.txt"_s, u"P"_s});
    missing.gerarPDFExterno();
    EXPECT_TRUE(shown_.messages.isEmpty());
    EXPECT_EQ(missing.windowTitle(), banner);
    EXPECT_TRUE(part<QLabel>(missing, u"lblFindTexto"_s)->isVisibleTo(&missing));
    EXPECT_EQ(missing.vfRichEdit(), nullptr);

    work_.write(u"vendas.txt"_s, plainReport);
    Tfrm_view_rel loaded({u"SUMARIO"_s, u"vendas.txt"_s, u"P"_s});
    loaded.gerarPDFExterno();
    EXPECT_EQ(loaded.windowTitle(), banner);
    EXPECT_EQ(applicationTitle(), u"Vuzuveva"_s);
    // The print copy is built even though nothing visible changes.
    ASSERT_NE(loaded.vfRichEdit(), nullptr);
    EXPECT_TRUE(loaded.panelText(5).isEmpty());
    EXPECT_TRUE(part<QFrame>(loaded, u"RibbonGroup4"_s)->isVisibleTo(&loaded));
}

// Email needs the third argument to be exactly "S": lower case, "N", a leading space or no
// argument leave the action and both email buttons disabled.
TEST_F(ViewerWindow, EmailIsEnabledOnlyByAnUpperCaseS) {
    work_.write(u"vendas.txt"_s, plainReport);
    const struct {
        QStringList extra;
        bool enabled;
    } cases[] = {
        {{u"S"_s}, true}, {{u"s"_s}, false}, {{u"N"_s}, false}, {{u" S"_s}, false}, {{}, false}};
    for (const auto& c : cases) {
        const auto window = open(QStringList{u"SUMARIO"_s, u"vendas.txt"_s} + c.extra);
        EXPECT_EQ(part<QAction>(*window, u"actEmail"_s)->isEnabled(), c.enabled)
            << c.extra.value(0).toStdString();
        EXPECT_EQ(part<QToolButton>(*window, u"btn1Email"_s)->isEnabled(), c.enabled);
        EXPECT_EQ(part<QToolButton>(*window, u"btn4Email"_s)->isEnabled(), c.enabled);
    }
}

// Search ignores case, and each CRLF counts as one position. "Total um" takes positions 0 to 8, so
// "sub total" starts at 9 and its "total" at 13; "TOTAL geral" starts at 19. Return finds 0, then
// F3 gives 13, 19, wraps to 0, then 13.
TEST_F(ViewerWindow, F3SelectsEachOccurrenceThenWraps) {
    work_.write(u"r.txt"_s, "Total um\r\nsub total\r\nTOTAL geral\r\n");
    const auto window = open({u"SUMARIO"_s, u"r.txt"_s});
    auto* box = part<QLineEdit>(*window, u"edtPesquisa"_s);
    box->setText(u"total"_s);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    const QTextCursor first = display(*window).textCursor();
    EXPECT_EQ(first.selectionStart(), 0);
    EXPECT_EQ(selected(*window), u"Total"_s);
    // A hit moves the focus from the search box to the display copy.
    EXPECT_EQ(QApplication::focusWidget(), &display(*window));

    // Enter now reaches the display copy and searches nothing; F3 goes on.
    QTest::keyClick(&display(*window), Qt::Key_Return);
    EXPECT_EQ(display(*window).textCursor().selectionStart(), 0);
    const int expected[] = {13, 19, 0, 13};
    for (const int start : expected) {
        QTest::keyClick(window.get(), Qt::Key_F3);
        EXPECT_EQ(display(*window).textCursor().selectionStart(), start);
        EXPECT_EQ(selected(*window).size(), 5);
    }
    // The not-found label stays hidden while every search hits.
    EXPECT_FALSE(part<QLabel>(*window, u"lblFindTexto"_s)->isVisible());
}

TEST_F(ViewerWindow, NotFoundCollapsesTheSelectionAndBlinks) {
    work_.write(u"r.txt"_s, "Total um\r\nsub total\r\n");
    const auto window = open({u"SUMARIO"_s, u"r.txt"_s});
    auto* label = part<QLabel>(*window, u"lblFindTexto"_s);
    auto* box = part<QLineEdit>(*window, u"edtPesquisa"_s);

    // Records when the label shows and hides.
    struct Recorder : QObject {
        QElapsedTimer clock;
        QList<std::pair<bool, qint64>> changes;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
                changes.append({event->type() == QEvent::Show, clock.elapsed()});
            }
            return false;
        }
    } recorder;
    recorder.clock.start();
    label->installEventFilter(&recorder);

    // A selection from 2 to 6 is set first, so the collapse to position 0 on a miss is visible.
    QTextCursor some(display(*window).document());
    some.setPosition(2);
    some.setPosition(6, QTextCursor::KeepAnchor);
    display(*window).setTextCursor(some);
    box->setText(u"ausente"_s);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(display(*window).textCursor().position(), 0);
    EXPECT_FALSE(display(*window).textCursor().hasSelection());
    // The 600 ms wait covers the blink: shown, hidden, shown again, each change at least 140 ms
    // after the one before.
    QTest::qWait(600);
    ASSERT_EQ(recorder.changes.size(), 3);
    EXPECT_TRUE(recorder.changes[0].first);
    EXPECT_FALSE(recorder.changes[1].first);
    EXPECT_TRUE(recorder.changes[2].first);
    EXPECT_GE(recorder.changes[1].second - recorder.changes[0].second, 140);
    EXPECT_GE(recorder.changes[2].second - recorder.changes[1].second, 140);
    EXPECT_TRUE(label->isVisible());
    // After a miss the focus stays in the search box, unlike after a hit.
    EXPECT_EQ(QApplication::focusWidget(), box);

    // The next hit hides it.
    box->setText(u"sub"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(label->isVisible());
    // The filter is removed before recorder goes out of scope, ahead of the window that owns the
    // label.
    label->removeEventFilter(&recorder);
}

// FindWord with a missing word starts the blink. The window is destroyed at once, and the test
// passes when the pending step runs without touching it.
TEST_F(ViewerWindow, ABlinkPendingWhenTheWindowGoesLeavesItAlone) {
    work_.write(u"r.txt"_s, "texto\r\n");
    auto window = open({u"SUMARIO"_s, u"r.txt"_s});
    window->FindWord(u"ausente"_s);
    window.reset();
    QTest::qWait(400); // the blink's hand-over arrives for a window that is gone
    SUCCEED();
}

TEST_F(ViewerWindow, CtrlFFocusesTheSearchBoxOrOpensThePdfSearchPanel) {
    work_.write(u"r.txt"_s, "texto\r\n");
    writeSamplePdf(work_.file(u"f.pdf"_s), {u"Folha um"_s, u"Folha dois"_s});
    // nada.txt does not exist: the window that failed to load still focuses the search box on
    // Ctrl+F.
    for (const QString& file : {u"r.txt"_s, u"nada.txt"_s}) {
        const auto window = open({u"SUMARIO"_s, file});
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(*window, u"edtPesquisa"_s))
            << file.toStdString();
    }
    const auto window = open({u"SUMARIO"_s, u"f.pdf"_s});
    auto* panel = part<PdfSearchPanel>(*window, u"gtPDFSearchPanel1"_s);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isActive());
    auto* view = part<PdfPageView>(*window, u"gtPDFSumario"_s);
    // The page view lies to the right of the panel, so the panel is docked at the left.
    EXPECT_GT(view->x(), panel->x()); // docked at the left
    panel->search(u"folha"_s);
    // search() may still be running when it returns, so the test polls until searching() is false.
    // Both sample pages hold "Folha", giving 2 hits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->searching(); }));
    EXPECT_EQ(panel->hits().size(), 2);
    picture(*window, u"viewer-pdf-search"_s);

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isActive());
    // Escape hides the panel, deactivates it and clears the marks of the hits on the page view; a
    // second Escape changes nothing.
    EXPECT_TRUE(view->marks().isEmpty());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ViewerWindow, ZoomStepsOfEachKind) {
    work_.write(u"r.txt"_s, "texto\r\n");
    const auto window = open({u"SUMARIO"_s, u"r.txt"_s});
    ZoomTextEdit& text = display(*window);
    // The buttons step by 30 and stop at 10: 100, 70, 40, 10, 10. One step up from 10 gives 40,
    // and Ctrl+N returns to 100.
    for (const int expected : {70, 40, 10, 10}) {
        click(*window, u"btn2ZoomMenos"_s);
        EXPECT_EQ(text.zoom(), expected);
    }
    click(*window, u"btn2ZoomMais"_s);
    EXPECT_EQ(text.zoom(), 40);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(text.zoom(), 100);

    // Ctrl with the keypad's + and - steps by 10; the main keyboard and Shift do nothing.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } keys[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 110},
        {Qt::Key_Plus, Qt::ControlModifier, 110},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, 110},
        {Qt::Key_Plus, Qt::KeypadModifier, 110},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 90},
    };
    // Only Ctrl with the keypad flag steps; each row starts from the zoom the one before left.
    for (const auto& k : keys) {
        QTest::keyClick(&text, k.key, k.modifiers);
        EXPECT_EQ(text.zoom(), k.zoom) << k.key << " " << k.modifiers.toInt();
    }

    writeSamplePdf(work_.file(u"f.pdf"_s), {u"Folha"_s});
    const auto pdf = open({u"SUMARIO"_s, u"f.pdf"_s});
    auto* view = part<PdfPageView>(*pdf, u"gtPDFSumario"_s);
    // The PDF buttons step by 30 as well: 100 goes to 130; after Ctrl+N, one step down gives 70.
    click(*pdf, u"btn5ZoomMais"_s);
    EXPECT_DOUBLE_EQ(view->zoom(), 130.0);
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), 130.0); // the keypad acts on the hidden display copy
    EXPECT_EQ(display(*pdf).zoom(), 110);
    QTest::keyClick(pdf.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), 100.0);
    click(*pdf, u"btn5ZoomMenos"_s);
    EXPECT_DOUBLE_EQ(view->zoom(), 70.0);
}

// The RTF sets explicit font sizes, so the caret height must double at zoom 200, within 3 pixels.
TEST_F(ViewerWindow, ZoomScalesExplicitFontSizes) {
    work_.write(u"r.rtf"_s, rtfReport);
    const auto window = open({u"SUMARIO"_s, u"r.rtf"_s});
    const int atHundred = display(*window).cursorRect().height();
    display(*window).setZoom(200);
    EXPECT_NEAR(display(*window).cursorRect().height(), 2 * atHundred, 3);
    // setZoom refuses zero and negative values by returning false, and the zoom stays at 200.
    EXPECT_FALSE(display(*window).setZoom(0));
    EXPECT_FALSE(display(*window).setZoom(-20));
    EXPECT_EQ(display(*window).zoom(), 200);
    picture(*window, u"viewer-rtf-200"_s);
}

TEST_F(ViewerWindow, CaretPanelsFollowClicksAndKeys) {
    // The second paragraph wraps over several display lines.
    work_.write(u"r.txt"_s, "primeira\r\n" + QByteArray(400, 'x') + "\r\nfim\r\n");
    const auto window = open({u"SUMARIO"_s, u"r.txt"_s});
    ZoomTextEdit& text = display(*window);
    EXPECT_EQ(window->panelText(1), u"1"_s);

    // Key-down shows the place before the key moves the caret; key-up after.
    QTest::keyPress(&text, Qt::Key_Down);
    EXPECT_EQ(window->panelText(1), u"1"_s);
    QTest::keyRelease(&text, Qt::Key_Down);
    EXPECT_EQ(window->panelText(1), u"2"_s);
    QTest::keyClick(&text, Qt::Key_End);
    // Panel 3 shows the column counted from 1. At End the caret stops where the display line
    // wraps, so the column is below 400.
    const int wrapped = text.caretColumn() + 1;
    EXPECT_EQ(window->panelText(3), QString::number(wrapped));
    EXPECT_LT(wrapped, 400); // the line ends where it wraps
    QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier);
    // Panel 1 counts display lines, not paragraphs: with three paragraphs, a number above 4 shows
    // the wrapped lines were counted.
    EXPECT_GT(window->panelText(1).toInt(), 4); // "fim" lies below the wrapped lines

    // A click shows the clicked place.
    const QRect firstLine = text.cursorRect(QTextCursor(text.document()));
    // The click lands on the first line, three line heights right of its middle, so the column is
    // past 1.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {},
                      firstLine.center() + QPoint(3 * firstLine.height(), 0));
    // Lets the click's handling run before the panels are read.
    QTest::qWait(50);
    EXPECT_EQ(window->panelText(1), u"1"_s);
    EXPECT_GT(window->panelText(3).toInt(), 1);
}

// The window is destroyed inside the scope, before ScopedEnvironment puts HOME, TMPDIR and
// VUZUVEVA_JOURNAL back.
TEST_F(ViewerWindow, UnattendedSaveAndEmailAreAnsweredAndRecorded) {
    TempFolder home;
    TempFolder temp;
    const QString journalFile = work_.file(u"journal.txt"_s);
    work_.write(u"vendas.2018.txt"_s, plainReport);
    // The save goes into HOME/Documents, so that folder is made first.
    QDir(home.path()).mkpath(u"Documents"_s);
    {
        ScopedEnvironment environment;
        environment.set("HOME", home.path().toLocal8Bit());
        environment.set("TMPDIR", temp.path().toLocal8Bit());
        environment.set("VUZUVEVA_JOURNAL", journalFile.toLocal8Bit());
        const auto window = open({u"SUMARIO"_s, u"vendas.2018.txt"_s, u"S"_s});
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        part<QAction>(*window, u"actEmail"_s)->trigger();
    }

    QFile journal(journalFile);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(journal.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The saved name is the report's name upper-cased and cut at its first dot: vendas.2018.txt
    // becomes VENDAS.pdf.
    const QString saved = QDir(home.path()).filePath(u"Documents/VENDAS.pdf"_s);
    const QString attachment = QDir(temp.path()).filePath(u"Sumario.pdf"_s);
    // The journal keeps the order: the save, the message that answered it, then the email with its
    // attachment in TMPDIR.
    EXPECT_EQ(lines, (QStringList{u"save\t"_s + saved, u"message\tDocumento salvo com sucesso."_s,
                                  u"email\t"_s + attachment}));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(attachment));
}

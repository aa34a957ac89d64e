/*
 * Tests the launcher window Tfrm_relato: its frameless design and sizes, the layout used when no
 * mode word is given and the sending layout. It also covers the blinking status label, line breaks
 * in status text and the close button. The fixture points the executable folder at a temporary
 * folder for each test and clears it afterwards. Most checks run after the window is shown and
 * exposed, then read parts of it by object name.
 */
#include "launcher/windows/launcher_window.h"

#include "platform/system/folders.h"
#include "routines/globals.h"

#include "support/temp_folder.h"
#include "support/widget_parts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class LauncherWindow : public ::testing::Test {
protected:
    void SetUp() override { folders::setExecutableForTesting(exe_.path()); }
    void TearDown() override { folders::setExecutableForTesting({}); }
    TempFolder exe_;
};

TEST_F(LauncherWindow, HasTheDesignOfTheLauncher) {
    Tfrm_relato window({u"PDF"_s});
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), u"Relatório"_s);
    EXPECT_EQ(window.size(), QSize(221, 165));
    // Constructing the window makes it the current LauncherView.
    EXPECT_EQ(LauncherView::current(), &window);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(part<QFrame>(window, u"pnlTop"_s)->height(), 43);
    EXPECT_EQ(part<QFrame>(window, u"pnlmsg"_s)->height(), 25);
    const QLabel* title = part<QLabel>(window, u"lblTittle"_s);
    EXPECT_EQ(title->text(), u"TAVRIN - Relatórios"_s);
    EXPECT_TRUE(title->font().italic());
    EXPECT_EQ(title->font().family(), u"Arial"_s);
    const QLabel* label = part<QLabel>(window, u"lbl_aguarde"_s);
    EXPECT_EQ(label->text(), u"lbl_aguarde"_s); // "PDF" sets nothing
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 15);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    // img1 shows the product's mark (the resource draws: its middle is not the background).
    const QPixmap mark = part<QLabel>(window, u"img1"_s)->pixmap();
    ASSERT_FALSE(mark.isNull());
    const QImage drawn = mark.toImage();
    EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::transparent));
    // Comparing the middle with a point an eighth of the way across shows that the picture is not
    // one flat colour.
    EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2),
              drawn.pixelColor(drawn.width() / 8, drawn.height() / 2));
    // A screenshot is saved only when the variable names a folder.
    if (const QString folder = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS"); !folder.isEmpty()) {
        window.grab().save(folder + u"/launcher.png"_s);
    }
    const QTimer* timer = part<QTimer>(window, u"tmr_pisca"_s);
    EXPECT_EQ(timer->interval(), 400);
    // The blink timer is set up but stays stopped until startBlinking.
    EXPECT_FALSE(timer->isActive());
    // The constructor stores the mode word as given.
    EXPECT_EQ(modoExecucao, u"PDF"_s);
}

TEST_F(LauncherWindow, TheMissingWordLayoutShowsTheWholeInformationPanel) {
    Tfrm_relato window({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(part<QLabel>(window, u"lbl_aguarde"_s)->text(), u"Sistema de relatórios e email."_s);
    // Top bar + message panel + the information panel as it was (165 - 43) + 2.
    EXPECT_EQ(window.height(), 43 + 25 + 122 + 2);
}

TEST_F(LauncherWindow, TheSendingLayoutShowsTopBarAndATallerMessagePanel) {
    Tfrm_relato window({u"PDF"_s});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.useSendingLayout();
    QApplication::processEvents();
    // The message panel grows by 40 pixels and the picture collapses to zero height, leaving the
    // top bar plus the panel.
    EXPECT_EQ(part<QFrame>(window, u"pnlmsg"_s)->height(), 25 + 40);
    EXPECT_EQ(window.height(), 43 + 65);
    EXPECT_EQ(part<QLabel>(window, u"img1"_s)->height(), 0);
}

TEST_F(LauncherWindow, TheBlinkTogglesTheStatusLabel) {
    Tfrm_relato window({u"PDF"_s});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QLabel* label = part<QLabel>(window, u"lbl_aguarde"_s);
    QTimer* timer = part<QTimer>(window, u"tmr_pisca"_s);
    window.startBlinking();
    EXPECT_TRUE(timer->isActive());
    QSignalSpy ticks(timer, &QTimer::timeout);
    // Each timeout toggles the label: the first hides it, the second shows it again.
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_TRUE(label->isHidden());
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_FALSE(label->isHidden());
}

TEST_F(LauncherWindow, ACarriageReturnInTheStatusTextBreaksTheLine) {
    Tfrm_relato window({u"PDF"_s});
    const QLabel* label = part<QLabel>(window, u"lbl_aguarde"_s);
    const int oneLine = label->sizeHint().height();
    window.setStatusText(u"Aguarde enviando email ...\rPara: a@b.com"_s);
    // A lone CR becomes a line feed, and CR LF becomes a single line feed.
    EXPECT_EQ(label->text(), u"Aguarde enviando email ...\nPara: a@b.com"_s);
    EXPECT_GT(label->sizeHint().height(), oneLine);
    window.setStatusText(u"a\r\nb"_s);
    EXPECT_EQ(label->text(), u"a\nb"_s);
}

TEST_F(LauncherWindow, TheSendingLayoutShowsALongAddressWhole) {
    Tfrm_relato window({u"PDF"_s});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.useSendingLayout();
    const QString recipientLine = u"Para: vendas@boavistamateriais.com.br"_s;
    window.setStatusText(u"Aguarde enviando email ...\r"_s + recipientLine);
    QApplication::processEvents();
    const QLabel* label = part<QLabel>(window, u"lbl_aguarde"_s);
    // The label is at least as wide as the recipient line, so the address is not wrapped.
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(recipientLine));
    // Both lines, unbroken, fit the message panel's height.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_EQ(window.height(), 43 + 65);
}

TEST_F(LauncherWindow, TheCloseButtonClosesTheWindow) {
    Tfrm_relato window({u"PDF"_s});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Clicking the button closes the window, which leaves it hidden.
    part<QToolButton>(window, u"sbtnClose"_s)->click();
    EXPECT_FALSE(window.isVisible());
}

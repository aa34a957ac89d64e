/*
 * Tests the status window: it stays hidden until its first setText, then shows its title and the
 * latest text; a cancel click is recorded; a queued click is handled by the next setText; and
 * closing counts as a cancel, after which later texts do not show the window again.
 */
#include "windows/status_window.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QPushButton* cancelButton(const StatusWindow& window) {
    return window.findChild<QPushButton*>(u"cancelButton"_s);
}

} // namespace

TEST(StatusWindow, AppearsWithTheFirstTextAndShowsEachText) {
    StatusWindow window(u"Report Status"_s);
    EXPECT_FALSE(window.isVisible());
    window.setText(u"Generating page 1"_s);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u"Report Status"_s);
    EXPECT_EQ(window.text(), u"Generating page 1"_s);
    window.setText(u"Generating page 2"_s);
    EXPECT_EQ(window.text(), u"Generating page 2"_s);
    EXPECT_FALSE(window.cancelled());
}

TEST(StatusWindow, CancelClickIsSeen) {
    StatusWindow window(u"Report Status"_s);
    window.setText(u"Generating page 1"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(cancelButton(window), Qt::LeftButton);
    EXPECT_TRUE(window.cancelled());
}

TEST(StatusWindow, ACancelWaitingInTheEventQueueIsSeenByTheNextText) {
    // During a run nothing else lets events through: setText must.
    StatusWindow window(u"Report Status"_s);
    window.setText(u"Generating page 1"_s);
    // Queued, so the click sits in the event queue and is not handled until something processes
    // events.
    QMetaObject::invokeMethod(cancelButton(window), &QPushButton::click, Qt::QueuedConnection);
    EXPECT_FALSE(window.cancelled());
    // This setText has to process pending events, which runs the queued click before it returns.
    window.setText(u"Generating page 2"_s);
    EXPECT_TRUE(window.cancelled());
}

TEST(StatusWindow, ClosingTheWindowCancels) {
    StatusWindow window(u"Report Status"_s);
    window.setText(u"Generating page 1"_s);
    window.close();
    EXPECT_TRUE(window.cancelled());
    // A text arriving after the close must not make the window reappear.
    window.setText(u"Generating page 2"_s); // stays closed
    EXPECT_FALSE(window.isVisible());
}

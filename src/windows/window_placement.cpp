/*
 * Keeps the window's size and moves its rectangle so that its centre lies on the centre of the
 * screen's available area.
 */
#include "windows/window_placement.h"

#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

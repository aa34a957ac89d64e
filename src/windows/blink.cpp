/*
 * Blinks a widget without shifting its layout, toggling its visibility and running pending events
 * on each tick.
 */
#include "windows/blink.h"

#include <QCoreApplication>
#include <QWidget>

void keepSpaceWhenHidden(QWidget& widget) {
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

void blinkOnce(QWidget& widget) {
    widget.setVisible(widget.isHidden());
    QCoreApplication::processEvents();
}

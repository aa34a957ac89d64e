#pragma once

class QWidget;

// The blinking status labels of the launcher and the e-mail form.

// Makes the widget keep its space while hidden, so that blinking never moves the layout.
void keepSpaceWhenHidden(QWidget& widget);

// One tick of a blink: shows the widget when hidden, hides it when shown, then runs the
// pending window events (the windows stay responsive while a send runs).
void blinkOnce(QWidget& widget);

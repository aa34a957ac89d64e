#pragma once

class QWidget;

// Borderless windows are moved by their top bar: a press of any mouse button on `handle`
// (the bar, or the title label on it) has the window system move the handle's window with
// the mouse until the button is released. The filter that does it belongs to `handle`.
void dragWindowBy(QWidget& handle);

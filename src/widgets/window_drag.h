#pragma once

class QWidget;

// Lets a borderless window be moved by its top bar: a press of any mouse button on
// `handle` (the bar, its title) hands the move to the window system, which moves the
// handle's window with the mouse until the button is released. The press goes no further.
void dragWindowWith(QWidget& handle);

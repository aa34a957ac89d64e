#pragma once

class QWidget;

// Moves a top-level window to the centre of the available area of its screen.
void centreOnScreen(QWidget& window);

/*
 * Turns a mouse press on a widget into a window-system move of that widget's top-level window;
 * every other event passes through unchanged.
 */
#include "windows/window_drag.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace {

class WindowDragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) {
            return QObject::eventFilter(watched, event);
        }
        // windowHandle() stays null until the window has a native handle. In that case nothing
        // moves, but the press is still consumed.
        if (QWindow* window = static_cast<QWidget*>(watched)->window()->windowHandle()) {
            window->startSystemMove();
        }
        return true;
    }
};

} // namespace

void dragWindowBy(QWidget& handle) {
    handle.installEventFilter(new WindowDragFilter(&handle));
}

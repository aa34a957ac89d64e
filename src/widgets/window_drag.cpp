/*
 * Moves a widget's top-level window when the mouse is pressed on that widget, through an event
 * filter that the widget owns.
 */
#include "widgets/window_drag.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

class WindowDragFilter : public QObject {
public:
    explicit WindowDragFilter(QWidget& handle) : QObject(&handle), handle_(handle) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &handle_ || event->type() != QEvent::MouseButtonPress) {
            return false;
        }
        if (QWindow* window = handle_.window()->windowHandle()) {
            window->startSystemMove();
        }
        // The press is consumed even when there is no native window, so it never reaches the
        // handle.
        return true;
    }

private:
    QWidget& handle_;
};

} // namespace

void dragWindowWith(QWidget& handle) {
    handle.installEventFilter(new WindowDragFilter(handle));
}

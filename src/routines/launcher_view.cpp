/*
 * Holds the registered launcher in one file-local pointer, initially null.
 */
#include "routines/launcher_view.h"

namespace {
LauncherView* currentView = nullptr;
}

LauncherView* LauncherView::current() {
    return currentView;
}

void LauncherView::setCurrent(LauncherView* view) {
    currentView = view;
}

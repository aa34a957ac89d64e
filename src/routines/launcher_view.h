#pragma once

#include <QString>

// What the jobs may do with the launcher window without knowing its widgets. The launcher
// window implements it and registers itself for the run; core code and tests reach it here.
class LauncherView {
public:
    virtual ~LauncherView() = default;

    // The status label (lbl_aguarde).
    virtual void setStatusText(const QString& text) = 0;
    // Starts the status label's blink (tmr_pisca).
    virtual void startBlinking() = 0;
    // Closes the launcher; being the main window, this ends the program.
    virtual void closeWindow() = 0;

    // The launcher of this run, or null when another window is the main one.
    static LauncherView* current();
    static void setCurrent(LauncherView* view);
};

#pragma once

#include "launcher/mode_table.h"
#include "routines/launcher_view.h"

#include <QStringList>
#include <functional>

// What the dispatch needs of the launcher window beyond what the jobs use.
class DispatchWindow : public LauncherView {
public:
    // The sending layout: the message panel becomes 40 higher than the status label and
    // the window shows only the top bar and that panel.
    virtual void useSendingLayout() = 0;
    // The layout of a missing or unknown mode word: top bar, message panel and the whole
    // information panel with its picture.
    virtual void useWelcomeLayout() = 0;
};

// The work that the dispatch cannot do by itself. The defaults run the mode's job and
// ask the application to end; the window supplies the conversion; tests replace any of them.
struct DispatchWork {
    // Runs a mode's document job (mode_table::Mode::job).
    std::function<void(mode_table::Job)> runJob;
    // SUMARIO with the conversion: loads the report file and saves it as PDF through a
    // viewer that is never shown.
    std::function<void()> convertReport;
    // Asks the application to end; the rest of the current handler still runs.
    std::function<void()> endApplication;

    DispatchWork();
};

// The launcher's show event: the mode word's work. The modes of mode_table are tested one
// by one in the table's order (a later row is still tested after one matched; the word does
// not change, so at most one row matches), then the word outside the table is reported.
class LauncherDispatch {
public:
    // `arguments`: the command line without the program name; a missing one reads as
    // the empty text. The window must outlive the dispatch.
    LauncherDispatch(QStringList arguments, DispatchWindow& window, DispatchWork work = {});

    // Runs every step once. An exception from a job, the conversion or a status write
    // leaves at once (no later step runs): the caller shows it.
    void run();

private:
    void runMode(const mode_table::Mode& mode);

    QStringList arguments_;
    DispatchWindow& window_;
    DispatchWork work_;
};

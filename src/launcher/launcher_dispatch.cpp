#include "launcher/launcher_dispatch.h"

#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/journal.h"
#include "platform/system/windows_path.h"
#include "routines/file_routines.h"
#include "routines/globals.h"
#include "routines/status_files.h"

#include <QFile>

using namespace Qt::StringLiterals;

DispatchWork::DispatchWork()
    : runJob([](mode_table::Job job) { job(); }), convertReport([] {}),
      endApplication(askApplicationToEnd) {}

LauncherDispatch::LauncherDispatch(QStringList arguments, DispatchWindow& window, DispatchWork work)
    : arguments_(std::move(arguments)), window_(window), work_(std::move(work)) {}

namespace {

// A status line of a mode that nobody watches. When it cannot be written (the file was
// proved writable at start-up, so something changed since), the reason goes to the
// standard error stream and the run ends with an exit code that says so.
bool writeStatusOrFail(const QString& status) {
    try {
        gravarRetorno(status);
        return true;
    } catch (const std::exception& error) {
        endApplicationFailing(messageOf(error), exit_code::statusFileUnwritable);
        return false;
    }
}

} // namespace

void LauncherDispatch::run() {
    modoExecucao = arguments_.value(0);

    // Left by an earlier run of the calling program; whether it goes does not matter.
    QFile::remove(resolveWindowsPath(u"dados/erro.txt"_s));

    // Normalised anew for each test, as the word is the shared modoExecucao.
    bool known = false;
    for (const mode_table::Mode& mode : mode_table::modes()) {
        if (mode_table::normalised(modoExecucao) == mode.word) {
            known = true;
            runMode(mode);
        }
    }
    if (!known) {
        runMode(mode_table::unknownWord());
    }
}

void LauncherDispatch::runMode(const mode_table::Mode& mode) {
    switch (mode.layout) {
    case mode_table::Layout::Sending:
        window_.useSendingLayout();
        break;
    case mode_table::Layout::Welcome:
        window_.useWelcomeLayout();
        break;
    case mode_table::Layout::Design:
        break;
    }
    if (!mode.statusText.isNull()) {
        window_.setStatusText(mode.statusText.toString());
    }
    switch (mode.work) {
    case mode_table::Work::DocumentJob:
        work_.runJob(mode.job);
        break;
    case mode_table::Work::ConversionToPdf: {
        // Nobody is at the screen during the conversion: every failure reaches the caller
        // as a status line, and the run always ends.
        QString failure;
        try {
            work_.convertReport();
        } catch (const std::exception& error) {
            failure = u"Erro: "_s + messageOf(error);
        }
        if (failure.isEmpty() || writeStatusOrFail(failure)) {
            work_.endApplication();
        }
        break;
    }
    case mode_table::Work::DriveTypeAnswer:
        if (writeStatusOrFail(tipoDrive(arguments_.value(1)))) {
            work_.endApplication();
        }
        break;
    case mode_table::Work::UnknownWordReport:
        // Without a display nobody could close the window: the status line is all.
        if (writeStatusOrFail(u"Erro: Iniciado sem parametro."_s) && journal::withoutDisplay()) {
            work_.endApplication();
        }
        break;
    case mode_table::Work::Nothing:
        break;
    }
}

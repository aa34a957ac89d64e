#include "documents/data_module.h"
#include "launcher/mode_table.h"
#include "launcher/windows/launcher_window.h"
#include "platform/system/application_end.h"
#include "platform/system/connection_identifier.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"
#include "platform/system/journal.h"
#include "platform/system/qt_translations.h"
#include "routines/globals.h"
#include "routines/status_files.h"
#include "sending/windows/ftp_form.h"
#include "sending/windows/sms_form.h"
#include "viewer/windows/viewer_window.h"
#include "windows/widget_interaction.h"

#include <QApplication>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Neither an X nor a Wayland display, and no platform chosen by the environment: Qt would
// abort on start.
bool noDisplay() {
    return qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The status file is the only channel of an unattended mode to the calling program: when it
// cannot be written, the run must not consume its input and must say so elsewhere.
void requireStatusFileWritable(mode_table::StatusFile statusFile) {
    switch (statusFile) {
    case mode_table::StatusFile::Retorno:
        requireRetornoWritable();
        break;
    case mode_table::StatusFile::RetornoSms:
        requireRetornoSmsWritable();
        break;
    case mode_table::StatusFile::None:
        break;
    }
}

// The one window of the run. The system's references to the FTP and SMS forms are set
// here, where those forms are made (main clears them once the loop has ended).
std::unique_ptr<QWidget> makeMainWindow(mode_table::MainWindow window, const QStringList& arguments,
                                        Tdtm_relato& dataModule) {
    switch (window) {
    case mode_table::MainWindow::Launcher:
        return std::make_unique<Tfrm_relato>(arguments);
    case mode_table::MainWindow::FtpForm: {
        auto form = std::make_unique<TfrmFtp>(arguments);
        frmFtp = form.get();
        return form;
    }
    case mode_table::MainWindow::SmsForm: {
        auto form = std::make_unique<TfrmSMS>(dataModule.cds_sms);
        frmSMS = form.get();
        return form;
    }
    case mode_table::MainWindow::Viewer:
        return std::make_unique<Tfrm_view_rel>(arguments);
    }
    return nullptr;
}

} // namespace

// Start-up: the data module first, then the one window that the mode word asks for, which
// becomes the main window and does the mode's work from its own events. The calling program
// reads the status files and the files produced; an exit code other than 0 (exit_code) says
// that the run could not even start its work: no display for a mode that needs a person, or
// a status file that cannot be written.
int main(int argc, char* argv[]) {
    // The arguments exactly as the calling program passed them, taken before QApplication
    // removes the options it knows (-style, -reverse, -platform...): a file name or a
    // password that looks like one must neither vanish nor move the later arguments.
    for (int i = 1; i < argc; ++i) {
        commandArguments << QString::fromLocal8Bit(argv[i]);
    }
    const QStringList& arguments = commandArguments;
    const mode_table::StartUp startUp = mode_table::startUpFor(arguments);

    // Two instances running at the same time must never share report connections.
    connection_identifier::set(connection_identifier::makeUnique());

    if (noDisplay()) {
        // Nobody can see a window: the modes that need nobody run on the offscreen platform
        // and answer every message and dialog as the unattended journal does, onto the
        // standard error stream when no journal file is named. The others could never end.
        if (!startUp.needsNobody()) {
            reportOnStandardError(
                u"o modo \"%1\" precisa de uma pessoa diante da tela, mas não há tela "
                u"(DISPLAY e WAYLAND_DISPLAY vazias)."_s.arg(arguments.value(0)));
            return exit_code::needsAPerson;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        journal::runWithoutDisplay();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vuzuveva"_s);
    installQtPortuguese(); // the tool speaks Portuguese whatever the locale
    Interaction::install(std::make_unique<WidgetInteraction>());

    try {
        requireStatusFileWritable(startUp.statusFile);
    } catch (const Error& error) {
        reportOnStandardError(error.text());
        return exit_code::statusFileUnwritable;
    }

    const auto dataModule = std::make_unique<Tdtm_relato>();
    dtm_relato = dataModule.get();

    const std::unique_ptr<QWidget> mainWindow =
        makeMainWindow(startUp.window, arguments, *dataModule);
    mainWindow->show();
    const int result = QApplication::exec();
    frmFtp = nullptr;
    frmSMS = nullptr;
    dtm_relato = nullptr;
    return result;
}

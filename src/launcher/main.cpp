#include "documents/data_module.h"
#include "launcher/launcher_window.h"
#include "launcher/mode_word.h"
#include "platform/system/connection_identifier.h"
#include "platform/system/interaction.h"
#include "platform/system/qt_translations.h"
#include "routines/globals.h"
#include "sending/ftp_form.h"
#include "sending/sms_form.h"
#include "viewer/viewer_window.h"
#include "widgets/widget_interaction.h"

#include <QApplication>
#include <memory>

using namespace Qt::StringLiterals;

// Start-up: the data module first, then the one window that the mode word asks for, which
// becomes the main window and does the mode's work from its own events. No mode sets an
// exit code: the calling program reads the status files and the files produced.
int main(int argc, char* argv[]) {
    // The arguments exactly as the calling program passed them, taken before QApplication
    // removes the options it knows (-style, -reverse, -platform...): a file name or a
    // password that looks like one must neither vanish nor move the later arguments.
    for (int i = 1; i < argc; ++i) {
        commandArguments << QString::fromLocal8Bit(argv[i]);
    }
    const QStringList& arguments = commandArguments;

    // Two instances running at the same time must never share report connections.
    connection_identifier::set(connection_identifier::makeUnique());

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vuzuveva"_s);
    installQtPortuguese(); // the tool speaks Portuguese whatever the locale
    Interaction::install(std::make_unique<WidgetInteraction>());

    const auto dataModule = std::make_unique<Tdtm_relato>();
    dtm_relato = dataModule.get();

    std::unique_ptr<QWidget> mainWindow;
    switch (mode_word::mainWindowFor(arguments)) {
    case mode_word::MainWindow::Launcher:
        mainWindow = std::make_unique<Tfrm_relato>(arguments);
        break;
    case mode_word::MainWindow::FtpForm: {
        auto form = std::make_unique<TfrmFtp>(arguments);
        frmFtp = form.get();
        mainWindow = std::move(form);
        break;
    }
    case mode_word::MainWindow::SmsForm: {
        auto sms = std::make_unique<TfrmSMS>(dataModule->cds_sms);
        frmSMS = sms.get();
        mainWindow = std::move(sms);
        break;
    }
    case mode_word::MainWindow::Viewer:
        mainWindow = std::make_unique<Tfrm_view_rel>(arguments);
        break;
    }

    mainWindow->show();
    const int result = QApplication::exec();
    frmFtp = nullptr;
    frmSMS = nullptr;
    dtm_relato = nullptr;
    return result;
}

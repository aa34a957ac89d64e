#include "sending/email_job.h"

#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "routines/email_settings.h"
#include "routines/launcher_view.h"
#include "routines/status_files.h"
#include "sending/email_request.h"
#include "sending/email_thread.h"

using namespace Qt::StringLiterals;

QPointer<TEmail> threadEmail;

void startEmailSend(const EmailRequest& request, QObject* form) {
    threadEmail = new TEmail(request, form);
    threadEmail->Resume();
}

void startEmailSendClosingLauncher(const EmailRequest& request) {
    auto* launcher = dynamic_cast<QObject*>(LauncherView::current());
    if (launcher == nullptr) {
        throw Error(u"Janela principal não encontrada."_s);
    }
    startEmailSend(request, launcher);
}

void enviarEmail() {
    if (!emailSettingsFileExists()) {
        gravarRetorno(u"ERRO: ARQUIVO INI NAO ENCONTRADO."_s);
        askApplicationToEnd();
        return;
    }
    try {
        lerConfigEmail(true);
    } catch (const std::exception& error) {
        // Unreadable settings: the reason, not a send that would only find them empty.
        gravarRetorno(u"ERRO: "_s + messageOf(error));
        askApplicationToEnd();
        return;
    }
    gravarRetorno(u"AGUARDE ENVIANDO EMAIL..."_s);

    LauncherView* launcher = LauncherView::current();
    if (launcher != nullptr) {
        launcher->startBlinking();
        launcher->setStatusText(u"Aguarde enviando email ...\rPara: "_s + configEmail.emailTo);
    }

    try {
        startEmailSendClosingLauncher(emailRequestFromSettings(configEmail));
    } catch (const std::exception& error) {
        gravarRetorno(u"ERRO: MENSAGEM -  "_s + messageOf(error));
        askApplicationToEnd();
    }
}

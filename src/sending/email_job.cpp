#include "sending/email_job.h"

#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "routines/email_settings.h"
#include "routines/launcher_view.h"
#include "routines/status_files.h"
#include "sending/email_thread.h"

using namespace Qt::StringLiterals;

QPointer<TEmail> threadEmail;

void enviarEmail() {
    if (!existeConfigEmail()) {
        gravarRetorno(u"ERRO: ARQUIVO INI NAO ENCONTRADO."_s);
        askApplicationToEnd();
        return;
    }
    lerConfigEmail(true);
    gravarRetorno(u"AGUARDE ENVIANDO EMAIL..."_s);

    LauncherView* launcher = LauncherView::current();
    if (launcher != nullptr) {
        launcher->startBlinking();
        launcher->setStatusText(u"Aguarde enviando email ...\rPara: "_s + configEmail.emailTo);
    }

    try {
        // The thread closes the launcher at its end, which ends the program; without a
        // launcher nothing would ever end it.
        auto* form = dynamic_cast<QObject*>(launcher);
        if (form == nullptr) {
            throw Error(u"Janela principal não encontrada."_s);
        }
        const ConfigEmail& c = configEmail;
        threadEmail = new TEmail(c.emailTo, c.emailCC, c.emailBCC, c.emailSenha, c.emailFrom,
                                 c.emailTitulo, c.emailMsg, c.nomeArquivo, c.emailPorta,
                                 c.emailSmtp, c.emailSSL, c.confirmaLeitura, form);
        threadEmail->Resume();
    } catch (const std::exception& error) {
        gravarRetorno(u"ERRO: MENSAGEM -  "_s + messageOf(error));
        askApplicationToEnd();
    }
}

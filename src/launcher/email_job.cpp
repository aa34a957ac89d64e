#include "launcher/email_job.h"

#include "launcher/document_jobs.h"
#include "launcher/launcher_view.h"
#include "launcher/status_files.h"
#include "launcher/text_routines.h"
#include "platform/ini/ini_file.h"
#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/remove_file_on_exit.h"
#include "platform/text/text_rules.h"
#include "sending/email_thread.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

ConfigEmail configEmail;
QPointer<TEmail> threadEmail;

namespace {

const QString arquivoIni = u"dados/email.ini"_s;

} // namespace

void lerConfigEmail(bool apagarIni) {
    // When asked, the settings file goes however the reading ends.
    const RemoveFileOnExit apagar(apagarIni ? arquivoIni : QString());
    const IniFile ini(arquivoIni);

    configEmail.nomeArquivo = ini.readString(u"NOME_ARQ"_s, u"nome_arq"_s);
    for (const QString& section : ini.numberedSections(u"ARQ"_s)) {
        const QString path = ini.readString(section, u"nome_arq"_s);
        if (text::isBlank(configEmail.nomeArquivo)) {
            configEmail.nomeArquivo = path;
        } else {
            configEmail.nomeArquivo += u'|' + path;
        }
    }

    const QString email = u"EMAIL"_s;
    configEmail.emailFrom = ini.readString(email, u"emailFrom"_s);
    configEmail.emailSenha = ini.readString(email, u"emailSenha"_s);
    configEmail.emailPorta = ini.readString(email, u"emailPorta"_s);
    configEmail.emailSmtp = ini.readString(email, u"emailSmtp"_s);
    configEmail.emailTo = ini.readString(email, u"emailTo"_s);
    configEmail.emailCC = ini.readString(email, u"emailCC"_s);
    configEmail.emailBCC = ini.readString(email, u"emailBCC"_s);
    configEmail.emailTitulo = ini.readString(email, u"emailTitulo"_s);
    configEmail.emailMsg = trocarSeparadorLinha(ini.readString(email, u"emailMsg"_s));
    configEmail.emailSSL = ini.readString(email, u"emailSSL"_s);
    configEmail.confirmaLeitura = ini.readString(email, u"confirmaLeitura"_s);
}

bool existeConfigEmail() {
    return QFileInfo(arquivoIni).isFile();
}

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

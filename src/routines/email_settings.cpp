#include "routines/email_settings.h"

#include "platform/ini/ini_file.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/text_routines.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

EmailSettings configEmail;

namespace {

// The settings file, found in whatever letter case it is written here.
QString settingsFile() {
    return resolveWindowsPath(u"dados/email.ini"_s);
}

} // namespace

void lerConfigEmail(bool apagarIni) {
    // A file that cannot be read, or holds a value that cannot be taken whole, throws before
    // anything is deleted: it stays for the calling program and the shop to look at.
    const IniFile ini(settingsFile());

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

    if (apagarIni) {
        QFile::remove(settingsFile());
    }
}

bool emailSettingsFileExists() {
    return QFileInfo(settingsFile()).isFile();
}

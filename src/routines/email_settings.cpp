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

using S = EmailSettings;

// Section EMAIL in the order it is read; `everyReader` false for the keys that the
// quotation's file does not give.
const struct EmailKey {
    QString key;
    QString S::*member;
    bool everyReader;
} emailKeys[] = {
    {u"emailFrom"_s, &S::emailFrom, true},
    {u"emailSenha"_s, &S::emailSenha, true},
    {u"emailPorta"_s, &S::emailPorta, true},
    {u"emailSmtp"_s, &S::emailSmtp, true},
    {u"emailTo"_s, &S::emailTo, true},
    {u"emailCC"_s, &S::emailCC, false},
    {u"emailBCC"_s, &S::emailBCC, false},
    {u"emailTitulo"_s, &S::emailTitulo, true},
    {u"emailMsg"_s, &S::emailMsg, true},
    {u"emailSSL"_s, &S::emailSSL, false},
    {u"confirmaLeitura"_s, &S::confirmaLeitura, true},
};

} // namespace

void readEmailSection(const IniFile& ini, EmailSettings& settings, EmailKeys keys) {
    for (const EmailKey& key : emailKeys) {
        if (!key.everyReader && keys != EmailKeys::All) {
            continue;
        }
        const QString value = ini.readString(u"EMAIL"_s, key.key);
        settings.*key.member = key.member == &S::emailMsg ? trocarSeparadorLinha(value) : value;
    }
}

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

    readEmailSection(ini, configEmail, EmailKeys::All);

    if (apagarIni) {
        QFile::remove(settingsFile());
    }
}

bool emailSettingsFileExists() {
    return QFileInfo(settingsFile()).isFile();
}

#include "sending/email_request.h"

#include "platform/text/text_rules.h"
#include "routines/email_settings.h"
#include "routines/text_routines.h"

EmailRequest emailRequestFromSettings(const EmailSettings& settings) {
    return {.pTO = settings.emailTo,
            .pCC = settings.emailCC,
            .pBCC = settings.emailBCC,
            .pSENHA = settings.emailSenha,
            .pFROM = settings.emailFrom,
            .pTITULO = settings.emailTitulo,
            .pCORPO = settings.emailMsg,
            .pANEXO = settings.nomeArquivo,
            .pPORTA = settings.emailPorta,
            .pSMTP = settings.emailSmtp,
            .pSSL = settings.emailSSL,
            .pConfiLeitura = settings.confirmaLeitura};
}

QStringList barListItems(const QString& list) {
    QStringList items;
    for (const QString& field : extractFields(list, u'|')) {
        const QString item = text::trimControl(field);
        if (item.isEmpty()) {
            break;
        }
        items.append(item);
    }
    return items;
}

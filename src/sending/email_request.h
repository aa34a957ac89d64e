#pragma once

#include <QString>
#include <QStringList>

struct EmailSettings;

// The texts of one e-mail send, as a starter hands them to the e-mail thread (TEmail).
// Every text is kept as given: the thread decides what counts as blank or missing.
// A bar list is a text of items separated by "|".
struct EmailRequest {
    QString pTO{};     // the recipient: exactly one address
    QString pCC{};     // copy addresses, a bar list; may be empty
    QString pBCC{};    // blind-copy addresses, a bar list; may be empty
    QString pSENHA{};  // SMTP password
    QString pFROM{};   // sender address; also the SMTP user name
    QString pTITULO{}; // subject
    QString pCORPO{};  // the body text, or the path of a text file that holds it
    QString pANEXO{};  // attachment paths, a bar list; may be empty
    QString pPORTA{};  // SMTP port as decimal text
    QString pSMTP{};   // SMTP server host
    QString pSSL{};    // security setting text: handed on to the blind copies, never consulted
    QString pConfiLeitura{}; // "S" in either letter case asks for read receipts
};

// A request with every text from the settings block: recipient, copies, blind copies,
// password, sender, subject, body, the attachment list (nomeArquivo), port, server, SSL
// text and read receipt. Starters replace what they take from elsewhere.
EmailRequest emailRequestFromSettings(const EmailSettings& settings);

// The items of a bar list as a send walks them: from the first on, each trimmed of blanks
// and control characters, up to the first that is empty after trimming. One pass over
// the text, however long the list.
QStringList barListItems(const QString& list);

#pragma once

#include <QString>

class IniFile;

// The e-mail settings block of the run: filled from ".\dados\email.ini" by lerConfigEmail
// (and by the quotation job from its own file), read by the e-mail job, the quotation job
// and the e-mail form. Every member starts empty; a reader overwrites only what it reads.
struct EmailSettings {
    // The attachment list: a bar list of NOME_ARQ and ARQ1, ARQ2, ... (the quotation job
    // keeps its output file name here).
    QString nomeArquivo;
    QString emailFrom;  // sender address, also the SMTP user name
    QString emailSenha; // SMTP password
    QString emailPorta; // SMTP port, decimal text
    QString emailSmtp;  // SMTP server host
    QString emailTo;    // the recipient: one address
    QString emailCC;    // copy addresses, a bar list
    QString emailBCC;   // blind-copy addresses, a bar list
    QString emailTitulo;
    QString emailMsg;        // the body, a carriage return where the file had a bar; or a path
    QString emailSSL;        // handed to the thread, which does not consult it
    QString confirmaLeitura; // "S" in either case asks for read receipts
};

extern EmailSettings configEmail;

// Reads ".\dados\email.ini" (relative to the current directory) into configEmail; values
// are kept exactly as read. With `apagarIni` the file is deleted once it has been read
// (whether the deletion works is not checked). A missing file reads as empty values. A file
// that exists but cannot be read, or a value the INI reader refuses, throws Error (IniFile)
// and the file stays.
void lerConfigEmail(bool apagarIni);

// The keys of section EMAIL that a reader takes.
enum class EmailKeys {
    All,
    // Without emailCC, emailBCC and emailSSL (the quotation's file): those members keep
    // what they hold.
    WithoutCopiesAndSsl
};

// Reads section EMAIL of `ini` into the same-named members of `settings`, in the order
// emailFrom, emailSenha, emailPorta, emailSmtp, emailTo, emailCC, emailBCC, emailTitulo,
// emailMsg, emailSSL, confirmaLeitura; emailMsg with every "|" turned into a carriage
// return. Values are kept exactly as read. Throws Error for a value the INI reader refuses.
void readEmailSection(const IniFile& ini, EmailSettings& settings, EmailKeys keys);

// True when ".\dados\email.ini" exists as a file (a folder of that name is no settings file).
bool emailSettingsFileExists();

#include "sending/email_thread.h"

#include "platform/net/mime_message.h"
#include "platform/net/smtp_client.h"
#include "platform/system/error.h"
#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"
#include "routines/file_routines.h"
#include "routines/status_files.h"
#include "routines/text_routines.h"
#include "sending/email_form_fields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <array>

using namespace Qt::StringLiterals;

thread_local bool enviandoCopiaOculta = false;

namespace {

const QString textoSucesso = u"OK: Email enviado com sucesso."_s;
const QString textoIncompleto = u"ERRO: ALGUNS DADOS ESTÃO INCOMPLETOS."_s;

// Forms with a send running towards them, and how many (main thread only).
QHash<const QObject*, int>& formsWithSends() {
    static QHash<const QObject*, int> forms;
    return forms;
}

// A bar list walked from index 0 upward, each item trimmed, up to the first item that is
// empty after trimming.
QStringList itensDaLista(const QString& list) {
    QStringList items;
    for (int index = 0;; ++index) {
        const QString item = text::trimControl(extrairCampo(list, index, u'|'));
        if (item.isEmpty()) {
            return items;
        }
        items.append(item);
    }
}

bool arquivoExiste(const QString& path) {
    return QFileInfo(text::localPath(path)).isFile();
}

// The port text as a decimal whole number; 0 when it is blank.
int numeroDaPorta(const QString& portText) {
    const QString trimmed = text::trimControl(portText);
    if (trimmed.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int number = trimmed.toInt(&ok, 10);
    if (!ok) {
        throw Error(u"'%1' is not a valid integer value"_s.arg(portText));
    }
    return number;
}

// The message as DATA carries it: multipart/mixed with the body and the attachments.
QByteArray montarMensagem(const QString& to, const QString& cc, const QString& from,
                          const QString& titulo, const QString& corpo, const QString& anexo,
                          const QString& confiLeitura) {
    MimeMessage message;
    if (!corpo.isEmpty()) {
        // A body that names a file is that file's text; otherwise a bar stands for a line
        // break.
        message.setBodyText(arquivoExiste(corpo)
                                ? windows1252::decode(carregarArquivo(text::localPath(corpo)))
                                : trocarSeparadorLinha(corpo));
    }
    if (!anexo.isEmpty()) {
        for (const QString& path : itensDaLista(anexo)) {
            // A path that names no file is left out without a word.
            if (arquivoExiste(path)) {
                message.addAttachment(path, carregarArquivo(text::localPath(path)));
            }
        }
    }
    message.addTo(to);
    for (const QString& address : itensDaLista(cc)) {
        message.addCc(address);
    }
    message.setFrom(from);
    message.setSubject(titulo);
    if (text::upperAscii(confiLeitura) == u"S"_s) {
        message.requestReadReceipt(from);
    }
    return message.encode();
}

// The error text of a refused SMTP step: the step, the description of the last reply's
// enhanced code, and that reply in full.
QString erroSmtp(const QString& step, const SmtpClient& client) {
    return step + client.enhancedCodeDescription() + u"\r\n"_s + client.fullResult();
}

struct Seguranca {
    bool tlsFromStart;
    bool startTls;
};

// The order in which the login tries the security modes.
constexpr std::array<Seguranca, 4> cascata{{
    {false, true}, // plain, STARTTLS when offered
    {true, false}, // TLS from the start
    {true, true},  // TLS from the start once more (STARTTLS is never sent on TLS)
    {false, false} // plain
}};

bool entrar(SmtpClient& client, int port, const Seguranca& seguranca) {
    if (port <= 0 || port > 65535) {
        return false; // nothing to connect to
    }
    client.setPort(static_cast<quint16>(port));
    client.setTlsFromStart(seguranca.tlsFromStart);
    client.setStartTls(seguranca.startTls);
    return client.login();
}

// Clears the blind-copy flag however the blind copies end, so that a later send of this
// thread still reports its success.
class CopiasOcultas {
public:
    CopiasOcultas() = default;
    CopiasOcultas(const CopiasOcultas&) = delete;
    CopiasOcultas& operator=(const CopiasOcultas&) = delete;
    ~CopiasOcultas() { enviandoCopiaOculta = false; }
};

// An SMTP step refused: the send ends with this error text.
struct FalhaSmtp {
    QString texto;
};

} // namespace

TEmail::TEmail(const QString& ppTO, const QString& ppCC, const QString& ppBCC,
               const QString& ppSENHA, const QString& ppFROM, const QString& ppTITULO,
               const QString& ppCORPO, const QString& ppANEXO, const QString& ppPORTA,
               const QString& ppSMTP, const QString& ppSSL, const QString& pPConfiLeitura,
               QObject* ppFORM)
    : pTO(ppTO), pCC(ppCC), pBCC(ppBCC), pSENHA(ppSENHA), pFROM(ppFROM), pTITULO(ppTITULO),
      pCORPO(ppCORPO), pANEXO(ppANEXO), pPORTA(ppPORTA), pSMTP(ppSMTP), pFORM(ppFORM), pSSL(ppSSL),
      pConfiLeitura(pPConfiLeitura),
      formIsEmailForm_(dynamic_cast<EmailFormFields*>(ppFORM) != nullptr), registeredForm_(ppFORM) {
    // The object frees itself once the thread has ended.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (registeredForm_ != nullptr) {
        ++formsWithSends()[registeredForm_];
        // A form freed before the end step is busy no more (and its address may be
        // reused by another window).
        connect(ppFORM, &QObject::destroyed, this, [this] { deixarFormulario(); });
    }
    // When the program ends after the end step (the launcher's close ends it), the thread
    // has only its last instructions left: let them finish before the program goes, and
    // free the object then, since the event loop that would have run the deleteLater of
    // `finished` is gone (the application still deletes objects marked now).
    // Before the end step nothing may wait here, since the thread needs this thread.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (endStepDone_) {
                wait();
                deleteLater();
            }
        });
    }
}

TEmail::~TEmail() {
    deixarFormulario();
}

void TEmail::deixarFormulario() {
    if (registeredForm_ != nullptr && --formsWithSends()[registeredForm_] <= 0) {
        formsWithSends().remove(registeredForm_);
    }
    registeredForm_ = nullptr;
}

bool TEmail::sendingTo(const QObject* form) {
    return form != nullptr && formsWithSends().value(form) > 0;
}

void TEmail::Resume() {
    start();
    // A thread that the system refused is neither running nor finished.
    if (!isRunning() && !isFinished()) {
        deixarFormulario();
        deleteLater();
        throw Error(u"Não foi possível iniciar a thread de envio."_s);
    }
}

void TEmail::run() {
    Execute();
}

void TEmail::Execute() {
    pEmailOk = false;
    const bool ok = enviarMensagem(pTO, pCC, pBCC, pSENHA, pFROM, pTITULO, pCORPO, pANEXO, pPORTA,
                                   pSMTP, pSSL, pConfiLeitura);
    pEmailOk = ok;
    QMetaObject::invokeMethod(
        this, [this] { finalizarEnvio(); }, Qt::BlockingQueuedConnection);
}

void TEmail::finalizarEnvio() {
    endStepDone_ = true;
    // The form may close now: this step is the send's last touch.
    deixarFormulario();

    QObject* form = pFORM.data();
    if (form == nullptr) {
        return; // closed and freed while the send ran
    }
    if (auto* fields = dynamic_cast<EmailFormFields*>(form)) {
        if (temErroFormulario_) {
            fields->vfErroEmail = erroFormulario_;
        }
        fields->vfEmailOk = pEmailOk;
    }
    QMetaObject::invokeMethod(form, "close", Qt::DirectConnection);
}

void TEmail::reportarErro(const QString& text) {
    if (formIsEmailForm_) {
        erroFormulario_ = text;
        temErroFormulario_ = true;
        return;
    }
    try {
        gravarRetorno(text);
    } catch (const std::exception&) {
        // "RET.TXT" cannot be written: there is nowhere left to report to.
    }
}

bool TEmail::enviarMensagem(const QString& ppTO, const QString& ppCC, const QString& ppBCC,
                            const QString& ppSENHA, const QString& ppFROM, const QString& ppTITULO,
                            const QString& ppCORPO, const QString& ppANEXO, const QString& ppPORTA,
                            const QString& ppSMTP, const QString& ppSSL,
                            const QString& pPConfiLeitura) {
    try {
        // Settings test: a blank value and the value "0" both count as missing.
        const auto valor = [](const QString& text) { return text::isBlank(text) ? u"0"_s : text; };
        const QString servidor = valor(ppSMTP);
        const QString senha = valor(ppSENHA);
        const QString remetente = valor(ppFROM);
        const QString destinatario = valor(ppTO);
        const int porta = numeroDaPorta(ppPORTA);
        if (servidor == u"0"_s || senha == u"0"_s || remetente == u"0"_s ||
            destinatario == u"0"_s || porta == 0) {
            gravarRetorno(textoIncompleto);
            return false;
        }

        const QByteArray dados =
            montarMensagem(ppTO, ppCC, ppFROM, ppTITULO, ppCORPO, ppANEXO, pPConfiLeitura);

        SmtpClient client;
        client.setUserName(ppFROM);
        client.setPassword(ppSENHA);
        client.setHost(ppSMTP);
        client.setTimeout(timeoutMs);

        try {
            const Seguranca* emUso = nullptr;
            for (const Seguranca& seguranca : cascata) {
                if (entrar(client, porta, seguranca)) {
                    emUso = &seguranca;
                    break;
                }
            }
            if (emUso == nullptr) {
                throw FalhaSmtp{erroSmtp(u"SMTP ERROR: Login:"_s, client)};
            }
            if (!client.mailFrom(ppFROM, dados.size())) {
                throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailFrom:"_s, client)};
            }
            if (!client.mailTo(ppTO)) {
                // Some servers take the account name with "=" in place of "@".
                client.logout();
                client.setUserName(QString(ppFROM).replace(u'@', u'='));
                if (!entrar(client, porta, *emUso)) {
                    throw FalhaSmtp{erroSmtp(u"SMTP ERROR: Login:"_s, client)};
                }
                if (!client.mailFrom(ppFROM, dados.size())) {
                    throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailFrom:"_s, client)};
                }
                if (!client.mailTo(ppTO)) {
                    throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailTo:"_s, client)};
                }
            }
            for (const QString& copia : itensDaLista(ppCC)) {
                if (!client.mailTo(copia)) {
                    throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailToCC:"_s, client)};
                }
            }
            const QStringList ocultas = itensDaLista(ppBCC);
            if (!ocultas.isEmpty()) {
                // Each blind copy is a message and a session of its own; this session
                // waits before DATA meanwhile.
                const CopiasOcultas limpar;
                for (const QString& oculta : ocultas) {
                    enviandoCopiaOculta = true;
                    if (!enviarMensagem(oculta, QString(), QString(), ppSENHA, ppFROM, ppTITULO,
                                        ppCORPO, ppANEXO, ppPORTA, ppSMTP, ppSSL, pPConfiLeitura)) {
                        throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailToBCC:"_s, client)};
                    }
                }
            }
            if (!client.mailData(dados)) {
                throw FalhaSmtp{erroSmtp(u"SMTP ERROR: MailData:"_s, client)};
            }
            if (!client.logout()) {
                throw FalhaSmtp{erroSmtp(u"SMTP ERROR: Logout:"_s, client)};
            }
        } catch (const FalhaSmtp& falha) {
            // No QUIT: the client drops the connection when it goes.
            reportarErro(u"ERRO: "_s + falha.texto);
            return false;
        }

        if (!enviandoCopiaOculta) {
            gravarRetorno(textoSucesso);
        }
        return true;
    } catch (const std::exception& error) {
        // The port text, a body file or an attachment that cannot be read, "RET.TXT".
        reportarErro(u"ERRO: "_s + messageOf(error));
        return false;
    }
}

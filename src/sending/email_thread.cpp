#include "sending/email_thread.h"

#include "platform/net/mime_message.h"
#include "platform/net/mime_message_reader.h"
#include "platform/system/error.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"
#include "routines/file_routines.h"
#include "routines/status_files.h"
#include "routines/text_routines.h"
#include "sending/email_delivery.h"
#include "sending/email_form_fields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

thread_local bool enviandoCopiaOculta = false;

namespace {

const QString successText = u"OK: Email enviado com sucesso."_s;
const QString incompleteText = u"ERRO: ALGUNS DADOS ESTÃO INCOMPLETOS."_s;

// Forms with a send running towards them, and how many (main thread only).
QHash<const QObject*, int>& formsWithSends() {
    static QHash<const QObject*, int> forms;
    return forms;
}

// The local path of the file a Windows path names; empty when it names no file.
QString existingFile(const QString& path) {
    const QString local = resolveWindowsPath(path);
    return QFileInfo(local).isFile() ? local : QString();
}

// The port text as a decimal whole number; 0 when it is blank.
int portNumber(const QString& portText) {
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

// The port number when server, password, sender, recipient and port are all given (a
// blank value and the value "0" both count as missing); nothing otherwise. Throws Error
// for a port text that is no number.
std::optional<int> completeSettingsPort(const EmailRequest& request) {
    const auto missing = [](const QString& text) { return text::isBlank(text) || text == u"0"_s; };
    const int port = portNumber(request.pPORTA);
    if (missing(request.pSMTP) || missing(request.pSENHA) || missing(request.pFROM) ||
        missing(request.pTO) || port == 0) {
        return std::nullopt;
    }
    return port;
}

// The message as DATA carries it: multipart/mixed with the body and the attachments.
// Throws Error when the body file or an attachment cannot be read.
MimeMessage buildMessage(const EmailRequest& request) {
    MimeMessage message;
    if (!request.pCORPO.isEmpty()) {
        // A body that names a file is that file's text; otherwise a bar stands for a line
        // break.
        const QString bodyFile = existingFile(request.pCORPO);
        message.setBodyText(bodyFile.isEmpty() ? trocarSeparadorLinha(request.pCORPO)
                                               : windows1252::decode(carregarArquivo(bodyFile)));
    }
    if (!request.pANEXO.isEmpty()) {
        for (const QString& path : barListItems(request.pANEXO)) {
            // A path that names no file is left out without a word.
            if (const QString file = existingFile(path); !file.isEmpty()) {
                // The attachment carries its name as the calling program wrote it.
                message.addAttachmentFile(file, windowsFileName(path));
            }
        }
    }
    message.addTo(request.pTO);
    for (const QString& address : barListItems(request.pCC)) {
        message.addCc(address);
    }
    message.setFrom(request.pFROM);
    message.setSubject(request.pTITULO);
    if (text::upperAscii(request.pConfiLeitura) == u"S"_s) {
        message.requestReadReceipt(request.pFROM);
    }
    return message;
}

// Clears the blind-copy flag however a blind copy ends, so that the main send (and a
// later send of this thread) still reports its success.
class BlindCopyFlag {
public:
    BlindCopyFlag() = default;
    BlindCopyFlag(const BlindCopyFlag&) = delete;
    BlindCopyFlag& operator=(const BlindCopyFlag&) = delete;
    ~BlindCopyFlag() { enviandoCopiaOculta = false; }
};

} // namespace

TEmail::TEmail(const EmailRequest& request, QObject* ppFORM)
    : request_(request), pFORM(ppFORM),
      formIsEmailForm_(dynamic_cast<EmailFormFields*>(ppFORM) != nullptr), registeredForm_(ppFORM) {
    // The object frees itself once the thread has ended.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (registeredForm_ != nullptr) {
        ++formsWithSends()[registeredForm_];
        // A form freed before the end step is busy no more (and its address may be
        // reused by another window).
        connect(ppFORM, &QObject::destroyed, this, [this] { releaseForm(); });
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
    releaseForm();
}

void TEmail::releaseForm() {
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
        releaseForm();
        deleteLater();
        throw Error(u"Não foi possível iniciar a thread de envio."_s);
    }
}

void TEmail::run() {
    Execute();
}

void TEmail::Execute() {
    pEmailOk = false;
    const bool ok = enviarMensagem(request_);
    pEmailOk = ok;
    QMetaObject::invokeMethod(
        this, [this] { finalizarEnvio(); }, Qt::BlockingQueuedConnection);
}

void TEmail::finalizarEnvio() {
    endStepDone_ = true;
    // The form may close now: this step is the send's last touch.
    releaseForm();

    QObject* form = pFORM.data();
    if (form == nullptr) {
        return; // closed and freed while the send ran
    }
    if (auto* fields = dynamic_cast<EmailFormFields*>(form)) {
        if (formError_) {
            fields->vfErroEmail = *formError_;
        }
        fields->vfEmailOk = pEmailOk;
        fields->sendFailure.clear();
        if (!pEmailOk) {
            // A failure that left no text for the form wrote the missing-settings line.
            const QString error = formError_ ? *formError_ : incompleteText;
            fields->sendFailure = error.startsWith(u"ERRO: "_s) ? error.mid(6) : error;
        }
    }
    QMetaObject::invokeMethod(form, "close", Qt::DirectConnection);
}

void TEmail::reportFailure(const QString& text) {
    if (formIsEmailForm_) {
        formError_ = text;
        return;
    }
    try {
        gravarRetorno(text);
    } catch (const std::exception&) {
        // "RET.TXT" cannot be written: there is nowhere left to report to.
    }
}

bool TEmail::enviarMensagem(const EmailRequest& request) {
    try {
        const std::optional<int> port = completeSettingsPort(request);
        if (!port) {
            gravarRetorno(incompleteText);
            return false;
        }
        const MimeMessage message = buildMessage(request);
        const std::unique_ptr<MimeMessageReader> data = message.open();

        // Each blind copy is a whole send of its own to that one address.
        const auto sendBlindCopy = [&](const QString& address) {
            EmailRequest blindCopy = request;
            blindCopy.pTO = address;
            blindCopy.pCC.clear();
            blindCopy.pBCC.clear();
            enviandoCopiaOculta = true;
            const BlindCopyFlag clearAfterwards;
            return enviarMensagem(blindCopy);
        };
        EmailDelivery delivery(request, *port, lineTimeoutMs_);
        if (const std::optional<QString> failure = delivery.deliver(*data, sendBlindCopy)) {
            reportFailure(u"ERRO: "_s + *failure);
            return false;
        }
        if (!enviandoCopiaOculta) {
            gravarRetorno(successText);
        }
        return true;
    } catch (const std::exception& error) {
        // The port text, a body file or an attachment that cannot be read, "RET.TXT".
        reportFailure(u"ERRO: "_s + messageOf(error));
        return false;
    }
}

#pragma once

#include "sending/email_delivery.h"
#include "sending/email_request.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <optional>

// True while the blind copies of a send are being sent; a send that finds it true writes
// no success line. One flag per thread: each send's blind copies run on its own thread,
// so two sends running at the same time never see each other's flag.
extern thread_local bool enviandoCopiaOculta;

// The thread that sends one e-mail: it builds the MIME message, delivers it over SMTP
// trying a fixed order of security modes, reports the outcome and, at its end, closes the
// form it was handed, on the main thread.
//
// Use (main thread): `threadEmail = new TEmail(request, form); threadEmail->Resume();` and
// never wait for it. The object deletes itself once the thread has ended (it must be created on
// the thread that runs the event loop, with `new`).
//
// Reporting:
// - "RET.TXT" (gravarRetorno) gets "OK: Email enviado com sucesso." after a delivered
//   message that is not a blind copy, and "ERRO: ALGUNS DADOS ESTÃO INCOMPLETOS." when a
//   setting is missing, whatever the form;
// - a failure ("ERRO: " + error text) goes into the form's vfErroEmail when the form is
//   the e-mail form (EmailFormFields), else into "RET.TXT".
//
// The form: any QObject with a `close()` slot (a QWidget, or a test double). It is not
// owned. A form that is deleted before the end step is simply left out: the thread keeps
// a guarded pointer and touches the form only on the main thread (its error field too),
// so it never reaches a freed form. While a send is running, sendingTo(form) is true,
// which lets a window refuse to close under it.
class TEmail : public QThread {
    Q_OBJECT

public:
    // The texts of the message and its settings, and the form to report to and close.
    // Every text is kept as given; the thread is not started.
    TEmail(const EmailRequest& request, QObject* ppFORM);
    ~TEmail() override;

    // Starts the thread. Throws Error when the system refuses to start it; the object
    // then frees itself as well.
    void Resume();

    // The wait for each line of a server reply, ms (timeoutMs unless set; tests shorten
    // it). Set before Resume().
    void setLineTimeoutMs(int milliseconds) { lineTimeoutMs_ = milliseconds; }

    // True while a send that will close `form` has not run its end step (main thread).
    static bool sendingTo(const QObject* form);

    // The longest wait for each line of a server reply, ms (the reply to the end of the
    // message may take up to 10 minutes).
    static constexpr int timeoutMs = EmailDelivery::lineTimeoutMs;

protected:
    void run() override;

private:
    void Execute();
    // One send, from the settings test to the success line: true when the message was
    // delivered. Blind copies are sends of their own, run from within.
    bool enviarMensagem(const EmailRequest& request);
    void finalizarEnvio();
    // A failure: into the e-mail form's error field, or a status line.
    void reportFailure(const QString& text);
    // The form no longer counts as busy with this send (main thread).
    void releaseForm();

    EmailRequest request_;
    int lineTimeoutMs_ = timeoutMs;
    QPointer<QObject> pFORM;
    bool pEmailOk = false;

    // Decided on the main thread when the object is made: whether the form is the e-mail
    // form, so the worker never looks at the form itself.
    bool formIsEmailForm_ = false;
    // The worker's text for the form's vfErroEmail, handed over by the end step.
    std::optional<QString> formError_;
    // Main thread only.
    const QObject* registeredForm_ = nullptr;
    bool endStepDone_ = false;
};

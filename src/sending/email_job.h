#pragma once

#include <QPointer>

class QObject;
class TEmail;
struct EmailRequest;

// The e-mail thread a starter created last. It becomes null by itself once that thread
// has ended and freed itself.
extern QPointer<TEmail> threadEmail;

// The job of mode "EMAIL": reads and consumes ".\dados\email.ini", writes the waiting
// status line, blinks the launcher and starts the e-mail thread, which ends the program.
void enviarEmail();

// Starts the send of `request` on a new e-mail thread (threadEmail) that reports to `form`
// and closes it at its end (see TEmail). Throws Error when the thread cannot start.
void startEmailSend(const EmailRequest& request, QObject* form);

// The same with the launcher of the run as the form: its closing at the end of the send
// ends the program. Throws Error "Janela principal não encontrada." when there is no
// launcher, since nothing would ever end the program then.
void startEmailSendClosingLauncher(const EmailRequest& request);

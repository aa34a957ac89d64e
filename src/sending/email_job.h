#pragma once

#include <QPointer>

class TEmail;

// The e-mail thread a starter created last. It becomes null by itself once that thread
// has ended and freed itself.
extern QPointer<TEmail> threadEmail;

// The job of mode "EMAIL": reads and consumes ".\dados\email.ini", writes the waiting
// status line, blinks the launcher and starts the e-mail thread, which ends the program.
void enviarEmail();

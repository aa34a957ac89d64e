#pragma once

#include <QString>

// The public fields of the e-mail form (TfrmEmail) that its opener and the e-mail thread
// use. The thread tells "the form is the e-mail form" by this type, so core code reaches
// the fields without knowing the widget.
class EmailFormFields {
public:
    virtual ~EmailFormFields();

    // True when the last send started from the form succeeded: false when "Enviar" starts
    // a send, set by the thread's end step just before it closes the form.
    bool vfEmailOk = false;
    // "ERRO: " + the error text of a send that failed in its SMTP steps or while preparing
    // the message; empty in a new form.
    QString vfErroEmail;
    // Why the last send started from the form failed, set by the thread's end step just
    // before it closes the form: the error text (vfErroEmail less its "ERRO: "), or
    // "ALGUNS DADOS ESTÃO INCOMPLETOS." when a setting was missing; empty after a success.
    // The form shows it, so that the user knows the report did not go.
    QString sendFailure;
    // The file to attach, set by the opener; empty: the temporary "Sumario.pdf".
    QString vfEmailArq;
};

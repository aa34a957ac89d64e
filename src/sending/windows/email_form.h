#pragma once

#include "sending/email_form_fields.h"

#include <QDialog>
#include <memory>

class QTimer;
namespace Ui {
class TfrmEmail;
}

// "Envio de email": the small modal dialog through which a user sends a file by e-mail.
// The user types the recipient, a subject and a message; sender and SMTP settings come
// from configEmail (".\dados\email.ini" is read, not deleted, when the form is shown).
// "Enviar" checks the address and starts an e-mail thread (TEmail) that reports to this
// form and closes it when the send ends; a waiting label blinks meanwhile.
//
// Opener: create it, set vfEmailArq (or leave it empty for the temporary "Sumario.pdf"),
// exec(), then delete it. The user may close the form while a send runs: the thread keeps
// only a guarded pointer to it, so it leaves a freed form alone, and its status line is
// still written.
class TfrmEmail : public QDialog, public EmailFormFields {
    Q_OBJECT

public:
    explicit TfrmEmail(QWidget* owner = nullptr);
    ~TfrmEmail() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void btnEnviarClick();
    void emailPiscaTimer();
    void FormClose();

    std::unique_ptr<Ui::TfrmEmail> ui_;
    QTimer* emailPisca_;
};

/*
 * The e-mail dialog's handlers: the constructor wires the blink timer and the send button, the
 * first show the program asks for loads the sender from configEmail, a click checks the recipient
 * and builds the request from the settings and the form before starting the send, and closing
 * stops the blink and reports the outcome kept in vfEmailOk and sendFailure.
 */
#include "sending/windows/email_form.h"

#include "platform/system/error.h"
#include "platform/system/event_guard.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "routines/email_settings.h"
#include "routines/text_routines.h"
#include "sending/email_job.h"
#include "sending/email_request.h"
#include "windows/blink.h"
#include "windows/window_placement.h"

#include "ui_email_form.h"

#include <QKeyEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

TfrmEmail::TfrmEmail(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TfrmEmail>()), emailPisca_(new QTimer(this)) {
    ui_->setupUi(this);
    emailPisca_->setObjectName(u"emailPisca"_s);
    // Every 500 ms the timer calls emailPiscaTimer, which blinks the waiting label once per tick.
    emailPisca_->setInterval(500);
    connect(emailPisca_, &QTimer::timeout, this, [this] { emailPiscaTimer(); });
    connect(ui_->btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    FormCreate();
}

TfrmEmail::~TfrmEmail() = default;

void TfrmEmail::FormCreate() {
    // The hidden label keeps its place in the layout, so the form does not shift when the blinking
    // shows it.
    keepSpaceWhenHidden(*ui_->lblAguarde);
    ui_->lblAguarde->hide();
}

void TfrmEmail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not read the settings again or move the form.
    if (!event->spontaneous()) {
        guardEvent([this] { FormShow(); });
        centreOnScreen(*this);
    }
}

void TfrmEmail::FormShow() {
    // Without the settings file, configEmail is left as it was and its sender still goes to the
    // box.
    if (emailSettingsFileExists()) {
        lerConfigEmail(false);
    }
    ui_->edtRemetente->setText(configEmail.emailFrom);
    // Show a long address from its start, not its tail (the box cannot be scrolled).
    ui_->edtRemetente->setCursorPosition(0);
}

void TfrmEmail::btnEnviarClick() {
    guardEvent([this] {
        // Both are cleared before each attempt, so FormClose reports this send's outcome and not
        // an earlier one.
        vfEmailOk = false;
        sendFailure.clear();
        if (!emailValido(ui_->edtDestinatario->text())) {
            Interaction::current().showMessage(u"Email inválido."_s);
            ui_->edtDestinatario->setFocus();
            return;
        }
        // Sender and server settings from the settings block; the rest from the form.
        EmailRequest request = emailRequestFromSettings(configEmail);
        request.pTO = ui_->edtDestinatario->text();
        request.pCC.clear();
        request.pBCC.clear();
        request.pTITULO = ui_->edtTitulo->text();
        // The body's line breaks are sent as CR LF, so "a\nb" goes out as "a\r\nb".
        request.pCORPO = ui_->mmoMensagem->toPlainText().replace(u'\n', u"\r\n"_s);
        request.pANEXO = vfEmailArq.isEmpty() ? folders::temp() + u"Sumario.pdf"_s : vfEmailArq;

        // If startEmailSend throws, the timer keeps blinking until the form closes, where
        // FormClose stops it.
        emailPisca_->start();
        try {
            startEmailSend(request, this);
        } catch (const std::exception& error) {
            Interaction::current().showMessage(u"Probelmas ao enviar email. "_s + messageOf(error));
        }
    });
}

void TfrmEmail::emailPiscaTimer() {
    blinkOnce(*ui_->lblAguarde);
}

void TfrmEmail::closeEvent(QCloseEvent* event) {
    guardEvent([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TfrmEmail::FormClose() {
    emailPisca_->stop();
    // A success wins over a failure text; with neither, as when the user closes the form before a
    // send ends, no message is shown.
    if (vfEmailOk) {
        Interaction::current().showMessage(u"Email enviado com sucesso"_s);
    } else if (!sendFailure.isEmpty()) {
        Interaction::current().showMessage(u"Probelmas ao enviar email. "_s + sendFailure);
    }
}

void TfrmEmail::keyPressEvent(QKeyEvent* event) {
    // The form closes by its close box or by the end of a send, not by Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

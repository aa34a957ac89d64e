/*
 * The FTP mode's window as FtpUploadView: it owns the FtpUpload, starts it once from the event
 * loop after the first show, and carries out the upload's calls on the progress bar, the two
 * labels and the window itself.
 */
#include "sending/windows/ftp_form.h"

#include "platform/system/application_end.h"
#include "windows/window_drag.h"
#include "windows/window_placement.h"

#include "ui_ftp_form.h"

#include <QCoreApplication>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

TfrmFtp* frmFtp = nullptr;

TfrmFtp::TfrmFtp(const QStringList& arguments, QWidget* parent, FtpServerSettings server)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TfrmFtp>()),
      upload_(arguments, *this, std::move(server)) {
    ui_->setupUi(this);
    ui_->pb1->hide(); // shown once its maximum is known
    ui_->btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(ui_->btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    dragWindowBy(*ui_->pnlTop);
    dragWindowBy(*ui_->lblTittle);
}

TfrmFtp::~TfrmFtp() = default;

void TfrmFtp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as a restore after minimising, must not start a second upload.
    if (activated_) {
        return;
    }
    activated_ = true;
    centreOnScreen(*this);
    // The upload starts once the window is up and painted, from the event loop.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmFtp::FormActivate() {
    upload_.run();
}

void TfrmFtp::btnCloseClick() {
    close();
}

void TfrmFtp::setProgressMaximum(int maximum) {
    // A maximum of 0 would turn the bar into a busy indicator.
    ui_->pb1->setRange(0, std::max(1, maximum));
}

void TfrmFtp::setProgressPosition(int position) {
    ui_->pb1->setValue(position);
}

void TfrmFtp::showProgress() {
    ui_->pb1->show();
}

void TfrmFtp::showOutcome(const QString& status, const QColor& color, const QString& message) {
    // The WindowText role colours the label's text; starting from the label's own palette keeps
    // its other colours.
    QPalette palette = ui_->lbl_aguarde->palette();
    palette.setColor(QPalette::WindowText, color);
    ui_->lbl_aguarde->setPalette(palette);
    ui_->lbl_aguarde->setText(status);
    ui_->lbl_msg->setText(message);
}

void TfrmFtp::processEvents() {
    // The upload calls this between its steps, so a click on the close button is handled here and
    // closes the window while the upload's own call still runs to its end.
    QCoreApplication::processEvents();
}

void TfrmFtp::closeWindow() {
    close();
}

void TfrmFtp::endProgram() {
    askApplicationToEnd();
}

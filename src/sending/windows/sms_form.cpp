/*
 * The SMS mode's window as SmsLog: it owns the SmsProcess, starts its run on the first show, stops
 * it on close, and shows the worker's lines in the memo.
 */
#include "sending/windows/sms_form.h"

#include "platform/system/application_end.h"
#include "platform/system/event_guard.h"
#include "windows/window_drag.h"
#include "windows/window_placement.h"

#include "ui_sms_form.h"

#include <QCloseEvent>
#include <QStyle>

TfrmSMS* frmSMS = nullptr;

TfrmSMS::TfrmSMS(Dataset& cds_sms, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TfrmSMS>()) {
    ui_->setupUi(this);
    ui_->btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(ui_->btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    dragWindowBy(*ui_->pnlTop);
    dragWindowBy(*ui_->lblTittle);
    // Made after the widgets, so it goes (and stops its worker) before they do.
    process_ = std::make_unique<SmsProcess>(static_cast<SmsLog&>(*this), cds_sms);
}

TfrmSMS::~TfrmSMS() {
    // The explicit reset stops and joins the worker in the destructor's body, before any member
    // such as ui_ is destroyed, whatever the members' order.
    process_.reset();
}

void TfrmSMS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    // Only the first show starts a run.
    shown_ = true;
    centreOnScreen(*this);
    guardEvent([this] { FormShow(); });
}

void TfrmSMS::FormShow() {
    process_->iniciarProcesso();
}

void TfrmSMS::closeEvent(QCloseEvent* event) {
    // Stopping first ends any send in progress, so the worker no longer touches the memo once the
    // window is closed.
    process_->stop();
    QWidget::closeEvent(event);
}

void TfrmSMS::btnCloseClick() {
    // The close button asks the whole application to end rather than closing only this window.
    askApplicationToEnd();
}

void TfrmSMS::clearLog() {
    ui_->mmoLogSms->clear();
    ui_->pb1->setValue(0);
}

void TfrmSMS::addLogLine(const QString& text) {
    ui_->mmoLogSms->appendPlainText(text);
}

#pragma once

#include "sending/sms_process.h"

#include <QWidget>
#include <memory>

class Dataset;
namespace Ui {
class TfrmSMS;
}

// "Envio de SMS": the borderless main window of the SMS mode. Its first show starts the
// send run (SmsProcess) and its log shows every step of it; the labels stay as designed
// and the progress bar at 0. Dragging the top bar or the title moves it; the close button
// asks the application to end.
//
// Closing while the run is busy: the window's close and its destruction stop the run
// first (SmsProcess::stop, which waits for the worker), so the worker is gone before the
// modem, the SMS list or the window are released.
class TfrmSMS : public QWidget, private SmsLog {
    Q_OBJECT

public:
    // `cds_sms`: the SMS list of the data module, which must outlive the form.
    explicit TfrmSMS(Dataset& cds_sms, QWidget* parent = nullptr);
    ~TfrmSMS() override;

    SmsProcess& process() { return *process_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void btnCloseClick();
    // SmsLog
    void clearLog() override;
    void addLogLine(const QString& text) override;

    std::unique_ptr<Ui::TfrmSMS> ui_;
    std::unique_ptr<SmsProcess> process_;
    bool shown_ = false;
};

// The SMS form of this run, when start-up created one.
extern TfrmSMS* frmSMS;

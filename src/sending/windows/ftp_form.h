#pragma once

#include "sending/ftp_upload.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmFtp;
}

// "Transferência": the FTP mode's main window, a small borderless window centred on the
// screen. It runs the upload (FtpUpload) once, right after it first comes up, and shows
// "Aguarde" / "Enviando arquivo para o servidor" with the progress bar while the upload
// runs, then the outcome; the upload closes it at the end, which ends the program. The top
// bar and its title drag the window; the close button closes it (during the upload the
// program ends once the upload has returned).
class TfrmFtp : public QWidget, public FtpUploadView {
    Q_OBJECT

public:
    // `arguments`: the command line without the program name.
    explicit TfrmFtp(const QStringList& arguments, QWidget* parent = nullptr,
                     FtpServerSettings server = FtpServerSettings::fromEnvironment());
    ~TfrmFtp() override;

    // FtpUploadView
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void showProgress() override;
    void showOutcome(const QString& status, const QColor& color, const QString& message) override;
    void processEvents() override;
    void closeWindow() override;
    void endProgram() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnCloseClick();

    std::unique_ptr<Ui::TfrmFtp> ui_;
    FtpUpload upload_;
    bool activated_ = false;
};

// The FTP form of this run, when start-up created one.
extern TfrmFtp* frmFtp;

#pragma once

#include "platform/net/ftp_client.h"
#include "sending/progress_scale.h"

#include <QColor>
#include <QString>
#include <QStringList>

// The vendor's FTP server as the upload reaches it.
struct FtpServerSettings {
    QString host;         // the server's host name
    QString fallbackHost; // its numeric address, tried when the host name fails
    quint16 port = 21;
    int timeoutMs = 60000; // the longest wait for the server (see FtpClient)

    // The program's own server, where the environment may point elsewhere (tests, shops
    // behind a relay): VUZUVEVA_FTP_HOST and VUZUVEVA_FTP_FALLBACK replace the host and
    // the fallback when set and not empty; VUZUVEVA_FTP_PORT replaces the port when it is
    // a number from 1 to 65535 (anything else is ignored).
    static FtpServerSettings fromEnvironment();
};

// What the upload shows on its window (TfrmFtp) and asks of it.
class FtpUploadView {
public:
    virtual ~FtpUploadView() = default;
    // The progress bar `pb1`: its maximum and position (see ProgressScale), made visible.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void showProgress() = 0;
    // The big label `lbl_aguarde` gets `status` in `color`, the label `lbl_msg` `message`.
    virtual void showOutcome(const QString& status, const QColor& color,
                             const QString& message) = 0;
    // Runs the pending window events, so that the window stays painted and movable.
    virtual void processEvents() = 0;
    // Closes the window, which ends the program when it is the main window.
    virtual void closeWindow() = 0;
    // Asks the program to end; the rest of the upload's event still runs.
    virtual void endProgram() = 0;
};

// The FTP mode's whole upload, run once from the window's first activation: the busy test
// on "RET.TXT", the checks of the arguments, the digest and its companion file, the
// connection (with the fallback address), the client's folder and then either the
// single-file upload (argument 3 exactly "FILE": the file and its ".md5" companion) or the
// matriz upload (the file and "matriz.txt" under temporary names, then the rotation of
// matriz.rar / matriz.txt to .old and of the temporary names to matriz.rar / matriz.txt).
// The outcome goes to "RET.TXT" ("OK" or "ERRO: ..."), every step to "logFtp.txt", and the
// window is closed at the end.
class FtpUpload : private FtpTransferObserver {
public:
    // `arguments`: the command line without the program name (argument 2 is index 1).
    // The view must outlive the upload.
    FtpUpload(QStringList arguments, FtpUploadView& view,
              FtpServerSettings server = FtpServerSettings::fromEnvironment());

    // The upload. Never throws: a failure that no step reports itself (such as "RET.TXT"
    // that cannot be read or written) is shown in the error box, and the window is closed
    // all the same, so that an unattended run always ends.
    void run() noexcept;

private:
    void upload();
    void prepare();
    void connectAndSend();
    void connectToServer();
    void send();
    void sendSingleFile(const QString& base);
    void sendMatriz(const QString& base);
    void failBeforeConnecting(const QString& message);
    void fail(const QString& logPrefix, const QString& message);
    void close();

    // FtpTransferObserver: the progress bar follows each transfer.
    void transferBegin(qint64 size) override;
    void transferProgress(qint64 sent) override;
    void transferEnd() override;
    void waiting() override;

    QStringList arguments_;
    FtpUploadView& view_;
    FtpServerSettings server_;
    FtpClient idftp1_;
    ProgressScale scale_;
    bool ended_ = false;

    // The local file: argument 2 resolved as a Windows path.
    QString localFile_;

    // Arguments 2 to 6, as passed (not trimmed), and the outcome of the busy test.
    QString ftpArquivo;
    QString ftpNomeRemoto;
    QString ftpCnpj;
    QString ftpRotulo;
    QString ftpSenha;
    bool ftpOcupado = false;
};

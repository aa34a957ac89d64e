#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// What a transfer reports while it runs. Every call comes from inside the FtpClient call
// that does the transfer, on its thread.
class FtpTransferObserver {
public:
    virtual ~FtpTransferObserver() = default;
    // None of these may throw: the calls come through curl's C code.
    // The data transfer has started: the server accepted the file. `size`: its bytes.
    virtual void transferBegin(qint64 size) = 0;
    // `sent` bytes of the file have gone so far (never more than the size).
    virtual void transferProgress(qint64 sent) = 0;
    // The transfer that began has ended, successfully or not.
    virtual void transferEnd() = 0;
    // Called at least every 50 ms while a call waits for the server (connect, login,
    // MKD, DELE, RNFR / RNTO, a put before its data flows), so that a window can stay
    // painted.
    virtual void waiting() = 0;
};

// An FTP client session on libcurl, with blocking calls. One control connection serves
// every call from connect() to disconnect(); should the server drop it, the next call
// connects and logs in again. Data transfers are always passive (PASV), over IPv4.
//
// Order of use:
//   1. setHost, setPort (21 by default), setUserName, setPassword, setTimeout;
//   2. connect()                    connect and log in (USER / PASS);
//   3. makeDir / deleteFile / put / rename, in any order and number;
//   4. disconnect()                 QUIT and close; the destructor does the same.
// Changing the host, port or login takes effect at the next connect().
//
// Remote paths are given whole ("/www/ftpclientes/123/matriz.rar") and sent as they are
// (UTF-8); a path that does not start with "/" counts from the login folder.
//
// Errors: every step throws Error when it fails. Its text is the server's reply as
// received ("550 Not enough privileges."; the lines of a multi-line reply joined with a
// blank) when the server refused, otherwise curl's own explanation ("Failed to connect to
// ... : Couldn't connect to server", "Connection timed out after 60001 milliseconds").
// A name, user or password holding a line break or NUL is refused before anything is
// sent: it would end the command early and smuggle a second one to the server.
//
// Time-out: the connection with its greeting and login, and every reply of the server,
// are waited for at most timeout(); a transfer during which the server takes no byte for
// that long is given up. The reply and transfer limits count in whole seconds (rounded up).
//
// The object is move-only and owns its curl handle; use it from one thread.
class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(FtpClient&& other) noexcept;
    FtpClient& operator=(FtpClient&& other) noexcept;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // --- settings ------------------------------------------------------------------------
    void setHost(const QString& host);
    QString host() const { return host_; }
    void setPort(quint16 port);
    quint16 port() const { return port_; }
    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    // The longest wait for the server, ms (60000 by default).
    void setTimeout(int milliseconds);
    int timeout() const { return timeoutMs_; }
    // Receives the transfer events; nullptr for none. Not owned; must outlive the calls.
    void setTransferObserver(FtpTransferObserver* observer);

    // --- steps -------------------------------------------------------------------------
    // Drops any connection, then connects to host:port, reads the greeting and logs in.
    void connect();
    // True when the last call left a logged-in control connection open.
    bool isConnected() const;
    // Sends QUIT and closes the connection. Harmless when there is none; never throws.
    void disconnect() noexcept;
    // MKD path. A folder that exists already is a failure (the server refuses it).
    void makeDir(const QString& path);
    // DELE path.
    void deleteFile(const QString& path);
    // STOR: the whole local file under the remote path, replacing a remote file of that
    // name. Throws when the local file cannot be read, too.
    void put(const QString& localPath, const QString& remotePath);
    // RNFR from, then RNTO to (RNTO only when RNFR was accepted).
    void rename(const QString& from, const QString& to);

    // The server's last complete reply ("257 \"/x\" directory created."); empty when none.
    QString lastReply() const;

private:
    struct Session;
    // The session with every option of a call set; creates it (no connection yet) when
    // there is none. Throws when the host, user or password holds a line break.
    Session& prepare();
    // Runs the prepared call; throws Error with the server's reply or curl's text.
    static void perform(Session& session);
    // One command on the control connection; a reply of 400 or more is a failure.
    void command(const QString& line);

    std::unique_ptr<Session> session_;
    QString host_;
    quint16 port_ = 21;
    QString userName_;
    QString password_;
    int timeoutMs_ = 60000;
    FtpTransferObserver* observer_ = nullptr;
};

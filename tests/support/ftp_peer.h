#pragma once

#include "support/peer_process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 for tests: tests/peers/ftp_server.py (pyftpdlib, run with
// the system Python), started in its own process on a free port and stopped by the
// destructor. One user, "tavrin", logs in; its home (the session's "/") is root().
//
// Use:
//   FtpPeer peer;
//   ASSERT_TRUE(peer.start()) << peer.errorText();
//   peer.writeRemote(u"/www/ftpclientes/1/matriz.rar"_s, "old");
//   client.setPort(peer.port());  ... upload ...
//   EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/1/matriz.rar"_s), "new");
struct FtpPeerOptions {
    // The password of "tavrin".
    QString password = QStringLiteral("270k48");
    // Listing and reading only: STOR, MKD, DELE and RNFR get "550 Not enough privileges.".
    bool readOnly = false;
    // Accept connections and never say a word (no greeting, no reply).
    bool silent = false;
    // Accept STOR, then never read the data nor reply.
    bool stallUploads = false;
    // Everything but renames: RNFR gets "550 Not enough privileges.".
    bool refuseRenames = false;
    // Remote folders made (with their parents) before the server starts.
    QStringList folders{};
};

class FtpPeer {
public:
    explicit FtpPeer(FtpPeerOptions options = {});
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    // Starts the server and waits until it listens (at most 15 s). False on failure, with
    // the reason in errorText().
    bool start();
    void stop();

    quint16 port() const { return process_.port(); }
    // Freezes the server until resume(): a client's connection waits for its greeting.
    void pause() { process_.pause(); }
    void resume() { process_.resume(); }
    QString errorText() const { return error_; }

    // The user's home folder on the local disk.
    QString root() const;
    // The local path of a remote path ("/www/x" -> root() + "/www/x").
    QString localPath(const QString& remotePath) const;
    // Writes a remote file, creating its folders.
    void writeRemote(const QString& remotePath, const QByteArray& bytes) const;
    // Creates a remote folder and its parents.
    void makeRemoteFolder(const QString& remotePath) const;
    bool remoteExists(const QString& remotePath) const;
    // A remote file's bytes; empty when it is missing.
    QByteArray readRemote(const QString& remotePath) const;
    // The names in a remote folder, sorted.
    QStringList remoteNames(const QString& remoteFolder) const;

    // What the server saw, one line each: "connect", "login tavrin", the commands as sent
    // ("STOR /www/x", "PASS ******"), "disconnect".
    QStringList events() const;
    // The commands of events() that begin with `verb` ("DELE").
    QStringList commands(const QString& verb) const;

private:
    FtpPeerOptions options_;
    QTemporaryDir dir_;
    PeerProcess process_;
    QString error_;
};

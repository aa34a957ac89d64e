/*
 * Wraps a Python FTP server script run through PeerProcess, serving a private temporary folder.
 * start() creates root() and the option folders on disk, then passes the root, the password, an
 * events file and the option flags to the script. The local-path helpers let tests put and inspect
 * remote files directly on disk, without going through FTP. events() reads back the event file the
 * script was given, and commands() filters it by verb.
 */
#include "support/ftp_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

FtpPeer::FtpPeer(FtpPeerOptions options) : options_(std::move(options)) {}

FtpPeer::~FtpPeer() {
    stop();
}

QString FtpPeer::root() const {
    return dir_.filePath(u"root"_s);
}

bool FtpPeer::start() {
    // The option folders are made before the server starts, so a client sees them from its first
    // listing.
    if (!dir_.isValid() || !QDir().mkpath(root())) {
        error_ = u"cannot make a temporary folder"_s;
        return false;
    }
    for (const QString& folder : options_.folders) {
        makeRemoteFolder(folder);
    }
    QStringList arguments{u"--root"_s,       root(),        u"--password"_s,
                          options_.password, u"--events"_s, dir_.filePath(u"events.txt"_s)};
    if (options_.readOnly) {
        arguments << u"--read-only"_s;
    }
    if (options_.silent) {
        arguments << u"--silent"_s;
    }
    if (options_.stallUploads) {
        arguments << u"--stall-uploads"_s;
    }
    if (options_.refuseRenames) {
        arguments << u"--refuse-renames"_s;
    }
    if (!process_.startServer(u"ftp_server.py"_s, arguments)) {
        error_ = process_.errorText();
        return false;
    }
    return true;
}

void FtpPeer::stop() {
    process_.stop();
}

// A path without a leading slash is also taken from the root: "www/x" and "/www/x" both give
// root() + "/www/x".
QString FtpPeer::localPath(const QString& remotePath) const {
    return root() + (remotePath.startsWith(u'/') ? remotePath : u'/' + remotePath);
}

void FtpPeer::writeRemote(const QString& remotePath, const QByteArray& bytes) const {
    const QString path = localPath(remotePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void FtpPeer::makeRemoteFolder(const QString& remotePath) const {
    QDir().mkpath(localPath(remotePath));
}

bool FtpPeer::remoteExists(const QString& remotePath) const {
    return QFileInfo::exists(localPath(remotePath));
}

QByteArray FtpPeer::readRemote(const QString& remotePath) const {
    QFile file(localPath(remotePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FtpPeer::remoteNames(const QString& remoteFolder) const {
    return QDir(localPath(remoteFolder))
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList FtpPeer::events() const {
    QFile file(dir_.filePath(u"events.txt"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Empty lines are skipped, so a trailing newline adds no event. A missing file gives no
    // events.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList FtpPeer::commands(const QString& verb) const {
    QStringList out;
    for (const QString& line : events()) {
        // Only the whole first word matches: the verb "STOR" keeps "STOR /www/x" but not "STORE
        // x".
        if (line == verb || line.startsWith(verb + u' ')) {
            out.append(line);
        }
    }
    return out;
}

/*
 * Drives a Python modem simulator through PeerProcess and parses the JSON-lines record it writes
 * into a private temporary folder. start() turns the options into command-line flags. commands(),
 * messages() and received() each reread the whole record file, so they reflect everything recorded
 * up to the call, and each one picks out its own kind of line.
 */
#include "support/modem_peer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

ModemPeer::ModemPeer(ModemPeerOptions options) : options_(std::move(options)) {}

ModemPeer::~ModemPeer() {
    stop();
}

bool ModemPeer::start() {
    if (!dir_.isValid()) {
        error_ = u"cannot make a temporary folder"_s;
        return false;
    }
    QStringList arguments{u"--record"_s,     dir_.filePath(u"record.jsonl"_s),
                          u"--setup"_s,      options_.setup,
                          u"--line-check"_s, options_.lineCheck,
                          u"--send"_s,       options_.send};
    // Delays are passed as text from QString::number, so 0.5 becomes "0.5" and 0 becomes "0".
    arguments << u"--confirm-delay"_s << QString::number(options_.confirmDelay) << u"--chatter"_s
              << QString::number(options_.chatter);
    // One --refuse flag is passed per number, and an empty list passes none.
    for (const QString& number : options_.refuse) {
        arguments << u"--refuse"_s << number;
    }
    // The first line of its output is the terminal's path.
    if (!process_.start(u"modem_simulator.py"_s, arguments)) {
        error_ = process_.errorText();
        return false;
    }
    return true;
}

void ModemPeer::stop() {
    process_.stop();
}

QList<QByteArray> ModemPeer::recordLines() const {
    QFile file(dir_.filePath(u"record.jsonl"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The empty piece after the last LF parses to an empty object, which every reader below skips.
    return file.readAll().split('\n');
}

QStringList ModemPeer::commands() const {
    QStringList out;
    for (const QByteArray& line : recordLines()) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.contains(u"command"_s)) {
            out.append(event.value(u"command"_s).toString());
        }
    }
    return out;
}

QList<ModemPeerMessage> ModemPeer::messages() const {
    QList<ModemPeerMessage> out;
    for (const QByteArray& line : recordLines()) {
        const QJsonObject message =
            QJsonDocument::fromJson(line).object().value(u"message"_s).toObject();
        if (message.isEmpty()) {
            continue;
        }
        // The text is hex in the record and is decoded to raw bytes. Any end other than "ctrl-z",
        // or a missing one, gives false.
        out.append({message.value(u"number"_s).toString(),
                    QByteArray::fromHex(message.value(u"text"_s).toString().toLatin1()),
                    message.value(u"end"_s).toString() == u"ctrl-z"_s});
    }
    return out;
}

QByteArray ModemPeer::received() const {
    QByteArray out;
    for (const QByteArray& line : recordLines()) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.contains(u"received"_s)) {
            // Chunks are joined in record order, so the result is the byte stream in the order it
            // arrived.
            out += QByteArray::fromHex(event.value(u"received"_s).toString().toLatin1());
        }
    }
    return out;
}

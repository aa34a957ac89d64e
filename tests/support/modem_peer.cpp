#include "support/modem_peer.h"

#include <QDeadlineTimer>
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
    QStringList arguments{QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/peers/modem_simulator.py"),
                          u"--record"_s,
                          dir_.filePath(u"record.jsonl"_s),
                          u"--setup"_s,
                          options_.setup,
                          u"--line-check"_s,
                          options_.lineCheck,
                          u"--send"_s,
                          options_.send};
    for (const QString& number : options_.refuse) {
        arguments << u"--refuse"_s << number;
    }
    process_ = std::make_unique<QProcess>();
    process_->start(QStringLiteral(VUZUVEVA_SYSTEM_PYTHON), arguments);
    if (!process_->waitForStarted(15000)) {
        error_ = u"the modem simulator did not start: "_s + process_->errorString();
        process_.reset();
        return false;
    }
    // The first line of its output is the terminal's path.
    const QDeadlineTimer deadline(15000);
    while (!process_->canReadLine()) {
        if (process_->state() != QProcess::Running || deadline.hasExpired()) {
            process_->waitForFinished(100);
            error_ = u"the modem simulator gave no terminal: "_s +
                     QString::fromUtf8(process_->readAllStandardError());
            stop();
            return false;
        }
        process_->waitForReadyRead(
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500)));
    }
    portPath_ = QString::fromUtf8(process_->readLine()).trimmed();
    return !portPath_.isEmpty();
}

void ModemPeer::stop() {
    if (!process_) {
        return;
    }
    // The script ends when its standard input closes; terminate and kill are the fallbacks.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
}

QList<QByteArray> ModemPeer::recordLines() const {
    QFile file(dir_.filePath(u"record.jsonl"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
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
        out.append({message.value(u"number"_s).toString(),
                    QByteArray::fromHex(message.value(u"text"_s).toString().toLatin1()),
                    message.value(u"end"_s).toString() == u"ctrl-z"_s});
    }
    return out;
}

#include "support/peer_process.h"

#include <QDeadlineTimer>
#include <csignal>

using namespace Qt::StringLiterals;

PeerProcess::~PeerProcess() {
    stop();
}

bool PeerProcess::start(const QString& script, const QStringList& arguments) {
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(VUZUVEVA_SYSTEM_PYTHON));
    process_->setArguments(
        QStringList{QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/peers/") + script} + arguments);
    process_->start();
    if (!process_->waitForStarted(15000)) {
        error_ = script + u" did not start: "_s + process_->errorString();
        process_.reset();
        return false;
    }
    // The first line of its output is the port it listens on.
    const QDeadlineTimer deadline(15000);
    while (!process_->canReadLine()) {
        if (process_->state() != QProcess::Running || deadline.hasExpired()) {
            process_->waitForFinished(100);
            error_ =
                script + u" gave no port: "_s + QString::fromUtf8(process_->readAllStandardError());
            stop();
            return false;
        }
        process_->waitForReadyRead(
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500)));
    }
    bool ok = false;
    const uint port = QString::fromLatin1(process_->readLine()).trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        error_ = script + u" printed no port"_s;
        stop();
        return false;
    }
    port_ = static_cast<quint16>(port);
    return true;
}

void PeerProcess::stop() {
    if (!process_) {
        return;
    }
    resume();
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

void PeerProcess::pause() {
    if (process_) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP);
    }
}

void PeerProcess::resume() {
    if (process_) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
    }
}

/*
 * Runs a Python helper script from the source tree's tests/peers folder with the system Python,
 * and takes the first line it prints as its handshake: a terminal path or a port number. start()
 * first stops any earlier process, then waits at most 15 s for the process and again for that
 * line. On failure it stops the process and leaves the reason in error_. stop() escalates from
 * closing the input to SIGTERM to SIGKILL, while pause() and resume() freeze and thaw the process
 * with SIGSTOP and SIGCONT.
 */
#include "support/peer_process.h"

#include <QDeadlineTimer>
#include <csignal>

using namespace Qt::StringLiterals;

PeerProcess::~PeerProcess() {
    stop();
}

bool PeerProcess::start(const QString& script, const QStringList& arguments) {
    stop();
    firstLine_.clear();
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
    // One 15 s deadline covers the whole wait. Each read lasts at most 500 ms, so a process that
    // exits is noticed between reads.
    const QDeadlineTimer deadline(15000);
    while (!process_->canReadLine()) {
        if (process_->state() != QProcess::Running || deadline.hasExpired()) {
            // A short wait lets the error output of a process that ended be collected for the
            // message.
            process_->waitForFinished(100);
            error_ = script + u" printed nothing: "_s +
                     QString::fromUtf8(process_->readAllStandardError());
            stop();
            return false;
        }
        process_->waitForReadyRead(
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500)));
    }
    // Trimming drops the line end and any spaces around the value.
    firstLine_ = QString::fromUtf8(process_->readLine()).trimmed();
    if (firstLine_.isEmpty()) {
        error_ = script + u" printed an empty first line"_s;
        stop();
        return false;
    }
    return true;
}

bool PeerProcess::startServer(const QString& script, const QStringList& arguments) {
    if (!start(script, arguments)) {
        return false;
    }
    if (port() == 0) {
        error_ = script + u" printed no port: "_s + firstLine_;
        stop();
        return false;
    }
    return true;
}

quint16 PeerProcess::port() const {
    bool ok = false;
    // Text that is not a number, or is above 65535, gives 0, and startServer refuses 0. For
    // example, "2121" gives 2121 and "70000" gives 0.
    const uint port = firstLine_.toUInt(&ok);
    return ok && port <= 65535 ? static_cast<quint16>(port) : 0;
}

void PeerProcess::stop() {
    if (!process_) {
        return;
    }
    resume(); // a frozen script could not see its input close
    // Closing the input is the first request to end. Each further step waits up to 3 s, so stop()
    // takes about 9 s at most.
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

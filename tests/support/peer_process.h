#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A test peer script (tests/peers/*.py) run with the system Python in its own process.
// The script prints where to reach it as its first line (a server its port, the modem
// simulator its terminal) and ends when its standard input closes. The destructor stops it.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts tests/peers/<script> with the arguments and waits for its first line (at most
    // 15 s). False on failure, with the reason (and the script's error output) in
    // errorText().
    bool start(const QString& script, const QStringList& arguments);
    // start(), for a server whose first line must be its port.
    bool startServer(const QString& script, const QStringList& arguments);
    // Stops the script: closes its input, then terminates and kills it when it lingers.
    // Harmless when it is not running.
    void stop();

    // The script's first line, trimmed.
    QString firstLine() const { return firstLine_; }
    // The first line as a port; 0 when it is none.
    quint16 port() const;
    QString errorText() const { return error_; }
    // Freezes the script (SIGSTOP): connections still reach the listening socket, but
    // nothing is read or answered until resume() (SIGCONT).
    void pause();
    void resume();

private:
    std::unique_ptr<QProcess> process_;
    QString firstLine_;
    QString error_;
};

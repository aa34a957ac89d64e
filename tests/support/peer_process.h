#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A test peer script (tests/peers/*.py) run with the system Python in its own process.
// The script prints the port it listens on as its first line and ends when its standard
// input closes. The destructor stops it.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts tests/peers/<script> with the arguments and waits until it prints its port
    // (at most 15 s). False on failure, with the reason (and the script's error output)
    // in errorText().
    bool start(const QString& script, const QStringList& arguments);
    // Stops the script: closes its input, then terminates and kills it when it lingers.
    // Harmless when it is not running.
    void stop();

    quint16 port() const { return port_; }
    // Freezes the script (SIGSTOP): connections still reach the listening socket, but
    // nothing is read or answered until resume() (SIGCONT).
    void pause();
    void resume();
    QString errorText() const { return error_; }

private:
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    QString error_;
};

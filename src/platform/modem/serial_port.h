#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <atomic>

// A serial device opened through termios: raw bytes, 8 data bits, no parity, 1 stop bit,
// no flow control (neither RTS/CTS nor XON/XOFF), modem status lines ignored (CLOCAL).
// It works the same on real ports (/dev/ttyS0, /dev/ttyUSB0) and on pseudo-terminals.
//
// Why not QSerialPort: a QObject belongs to the thread that made it, while the SMS form
// makes the modem on the main thread, uses it from its worker and releases it on the main
// thread again; a plain descriptor has no such tie, and interrupt() can cut a wait short
// from any thread.
//
// One thread uses the port (open, read, write, close); only interrupt() may be called from
// another. Every failure throws Error with a Portuguese text for the status lines.
class SerialPort {
public:
    SerialPort();
    ~SerialPort(); // closes the port
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for exclusive use (TIOCEXCL and an flock on it, as a Windows COM port
    // is) at `baud` bits per second, one of the standard termios speeds (50 to 4000000).
    // Throws Error naming the path and the system's reason, "A porta ... está em uso por
    // outro programa." when another process holds it, or the refused speed.
    void open(const QString& path, int baud);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Writes every byte before the deadline. Throws Error when the port fails, the deadline
    // passes or the port was interrupted.
    void write(const QByteArray& bytes, QDeadlineTimer deadline);
    // Waits until input arrives or the deadline passes and returns what has arrived (empty
    // at the deadline). Throws Error when the port fails or was interrupted.
    QByteArray read(QDeadlineTimer deadline);
    // Drops input that arrived and was not read.
    void discardInput();

    // Any thread: wakes a waiting read or write and makes every later one throw.
    void interrupt();
    bool interrupted() const { return interrupted_.load(); }

private:
    // Waits for `events` on the port or a wake-up; false at the deadline.
    bool wait(short events, QDeadlineTimer deadline);

    int fd_ = -1;
    int wakeFd_ = -1; // eventfd written by interrupt()
    std::atomic_bool interrupted_{false};
};

#pragma once

#include "platform/modem/serial_port.h"

#include <QByteArray>
#include <QString>

// The GSM modem models the calling program can name, by number.
enum class ModemModel : int {
    None = 0,
    Daruma = 1,
    Zte = 2,
    Generic = 3,
};

// A GSM modem on a serial port, driven with the AT commands of 3GPP TS 27.005 in text mode:
// it sends one SMS at a time, with no delivery report asked, no pause between messages and
// no splitting of long texts.
//
// Order of use (one thread; only interrupt() from another):
//   setModel / setPort / setBaud (/ setAnswerTimeoutMs), activate(), then isOnline() and
//   send() as often as needed; deactivate() or the destructor closes the port.
//
// Every answer of the modem is awaited at most answerTimeoutMs (10 s unless set): the first
// command left unanswered fails the step that sent it. Failures throw Error with a
// Portuguese text; lastAnswer() keeps what the modem said, apart from the local message.
//
// The models: Daruma, ZTE and generic modems all take the same standard commands here, so
// the model only tells whether one is set. Unsolicited lines that some sticks (ZTE among
// them) print between answers are skipped for every model.
class ModemDriver {
public:
    static constexpr int defaultAnswerTimeoutMs = 10000;
    // The longest text send() takes: one message, never split.
    static constexpr int maxMessageLength = 160;

    ModemDriver() = default;
    ~ModemDriver(); // closes the port
    ModemDriver(const ModemDriver&) = delete;
    ModemDriver& operator=(const ModemDriver&) = delete;

    // The model by its number; only the low byte counts (256 is None). Numbers whose low
    // byte names no model above behave as None: activate() refuses them.
    void setModel(int number);
    ModemModel model() const { return model_; }
    // The port as the calling program names it ("COM3", "/dev/ttyUSB0"), resolved on
    // activate() through port_name::resolve.
    void setPort(const QString& port) { port_ = port; }
    const QString& port() const { return port_; }
    // Bits per second; data bits 8, no parity, 1 stop bit, no flow control.
    void setBaud(int bitsPerSecond) { baud_ = bitsPerSecond; }
    int baud() const { return baud_; }
    // The longest wait for each answer of the modem, in milliseconds.
    void setAnswerTimeoutMs(int ms) { answerTimeoutMs_ = ms; }

    // True once activate() has opened the port and set the modem up.
    bool isActive() const { return active_; }

    // Opens the port and sets the modem up: echo off (ATE0), text mode (AT+CMGF=1), the
    // GSM character set (AT+CSCS="GSM"). Throws Error "Modelo não definido" when no model
    // is set, or with the reason when the port cannot be opened or the modem refuses or
    // leaves a command unanswered; the port is then closed again.
    void activate();

    // The line check: "AT" answered "OK" gives true, an error answer false. Throws Error
    // when not active or when the exchange fails (time-out, port failure).
    bool isOnline();

    // Sends one message: checks the line first (as isOnline, failing on a negative answer),
    // refuses a text of more than maxMessageLength characters before anything of it reaches
    // the modem, then AT+CMGS with the number, waits for the "> " prompt, sends the text in
    // the GSM alphabet (gsm_alphabet::encode) and Ctrl-Z, and waits for "+CMGS" and "OK".
    // `phone` and `text` are sent as given, blanks included. Returns the message reference
    // the modem gave (-1 when it gave none). Throws Error on any failure.
    int send(const QString& phone, const QString& text);

    // The modem's last answer: the lines it sent in reply to the last command, each
    // trimmed, empty ones left out, joined by one blank (so "+CREG: 1", "+CMS ERROR: 330"
    // read "+CREG: 1 +CMS ERROR: 330"). The echo of the command itself is not part of it.
    // What arrived before a time-out counts as the answer.
    const QString& lastAnswer() const { return lastAnswer_; }

    // Any thread: makes a waiting exchange and every later one fail at once.
    void interrupt() { serial_.interrupt(); }

    void deactivate();

private:
    enum class Reply { Ok, Error, Prompt };
    // Writes `bytes` and reads until the final result code (or, when `promptAwaited`, the
    // "> " prompt) has arrived; lastAnswer_ then holds the answer, less the `echo` line.
    // Throws Error `unanswered` when the answer time runs out first.
    Reply exchange(const QByteArray& bytes, const QByteArray& echo, bool promptAwaited,
                   const QString& unanswered);
    // A command line and its final result code.
    Reply command(const QByteArray& line);
    void requireActive() const;

    ModemModel model_ = ModemModel::None;
    QString port_;
    int baud_ = 0;
    int answerTimeoutMs_ = defaultAnswerTimeoutMs;
    bool active_ = false;
    SerialPort serial_;
    QString lastAnswer_;
};

#pragma once

#include "platform/modem/serial_port.h"

#include "platform/system/error.h"

#include <QByteArray>
#include <QString>

// The GSM modem models the calling program can name, by number.
enum class ModemModel : int {
    None = 0,
    Daruma = 1,
    Zte = 2,
    Generic = 3,
};

// The modem answered a command with an error code ("ERROR", "+CMS ERROR: 330"...): its
// answer, in ModemDriver::lastAnswer(), says why.
class ModemRefusal : public Error {
public:
    using Error::Error;
};

// A GSM modem on a serial port, driven with the AT commands of 3GPP TS 27.005 in text mode:
// it sends one SMS at a time, with no delivery report asked, no pause between messages and
// no splitting of long texts.
//
// Order of use (one thread; only interrupt() from another):
//   setModel / setPort / setBaud (/ the time-outs), activate(), then isOnline() and send()
//   as often as needed; deactivate() or the destructor closes the port.
//
// Time-outs: each exchange ends at its deadline whatever the modem keeps sending (a modem
// that chatters unsolicited lines cannot hold it). A command's answer is awaited
// answerTimeoutMs (10 s unless set); the final answer to a message (after its text and
// Ctrl-Z, when the network confirms it) sendTimeoutMs (60 s unless set), as SMS gateways
// wait. After a time-out the modem is brought back to a known state before anything else:
// Esc (which leaves the text prompt), what it still sends drained, then "AT" until it
// answers "OK", so that a late answer is never taken as the answer to a later command.
//
// Failures throw Error with a Portuguese text: ModemRefusal when the modem answered with an
// error code, a plain Error otherwise (no answer in time, a refused number or text, the
// port). lastAnswer() keeps what the modem said, apart from the local message.
//
// The models: Daruma, ZTE and generic modems all take the same standard commands here, so
// the model only tells whether one is set. Unsolicited lines that some sticks (ZTE among
// them) print between answers are skipped for every model.
class ModemDriver {
public:
    static constexpr int defaultAnswerTimeoutMs = 10000;
    static constexpr int defaultSendTimeoutMs = 60000;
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
    int answerTimeoutMs() const { return answerTimeoutMs_; }
    // The longest wait for the final answer to a message's text, in milliseconds.
    void setSendTimeoutMs(int ms) { sendTimeoutMs_ = ms; }
    int sendTimeoutMs() const { return sendTimeoutMs_; }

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

    // Sends one message: refuses a phone number holding anything but digits, "+" and
    // blanks, then checks the line (as isOnline, a negative answer a ModemRefusal), refuses
    // a text of more than maxMessageLength characters, all before anything of the message
    // reaches the modem; then AT+CMGS with the number, waits for the "> " prompt, sends the
    // text in the GSM alphabet (gsm_alphabet::encode) and Ctrl-Z, and waits for "+CMGS" and
    // "OK". `phone` and `text` are sent as given, blanks included. Returns the message
    // reference the modem gave (-1 when it gave none). Throws on any failure.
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
    // "> " prompt) has arrived, for at most `timeoutMs`; lastAnswer_ then holds the answer,
    // less the `echo` line. At the deadline: recover(), then Error `unanswered` + the time.
    Reply exchange(const QByteArray& bytes, const QByteArray& echo, bool promptAwaited,
                   int timeoutMs, const QString& unanswered);
    // A command line and its final result code.
    Reply command(const QByteArray& line);
    // After a time-out: Esc, drain, "AT" until "OK" (two tries), so at most three answer
    // times. Keeps lastAnswer_.
    void recover();
    // Reads and drops what the modem sends until it has been quiet a moment (or the answer
    // time has passed).
    void drain();
    void requireActive() const;

    ModemModel model_ = ModemModel::None;
    QString port_;
    int baud_ = 0;
    int answerTimeoutMs_ = defaultAnswerTimeoutMs;
    int sendTimeoutMs_ = defaultSendTimeoutMs;
    bool active_ = false;
    bool recovering_ = false;
    SerialPort serial_;
    QString lastAnswer_;
};

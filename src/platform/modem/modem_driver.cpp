#include "platform/modem/modem_driver.h"

#include "platform/modem/gsm_alphabet.h"
#include "platform/modem/port_name.h"
#include "platform/system/error.h"

#include <QByteArrayList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr char ctrlZ = 0x1A;
constexpr char escape = 0x1B;

enum class Verdict { Incomplete, Ok, Error, Prompt };

bool isErrorCode(const QByteArray& line) {
    return line == "ERROR" || line.startsWith("+CMS ERROR") || line.startsWith("+CME ERROR") ||
           line == "COMMAND NOT SUPPORT";
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// An answer as it arrives, looked at once per byte: lines end at CR or LF; the first line
// that is a final result code (or the prompt, when one is awaited) decides. The prompt
// ("> ") has no line end: the line in progress is watched for it.
class AnswerScanner {
public:
    explicit AnswerScanner(bool promptAwaited) : promptAwaited_(promptAwaited) {}

    Verdict add(const QByteArray& bytes) {
        for (const char c : bytes) {
            if (c == '\r' || c == '\n') {
                endLine();
            } else {
                if (firstInLine_ == 0 && !isBlankByte(c)) {
                    firstInLine_ = c;
                }
                partial_.append(c);
            }
        }
        if (verdict_ == Verdict::Incomplete && promptAwaited_ && firstInLine_ == '>') {
            verdict_ = Verdict::Prompt;
        }
        return verdict_;
    }

    // What the modem said: every line but the echo of the command, joined by one blank.
    QString text(const QByteArray& sent) const {
        QByteArrayList lines = lines_;
        if (const QByteArray last = partial_.trimmed(); !last.isEmpty()) {
            lines.append(last);
        }
        if (!lines.isEmpty() && !sent.isEmpty() && lines.first() == sent.trimmed()) {
            lines.removeFirst();
        }
        return QString::fromLatin1(lines.join(' '));
    }

private:
    void endLine() {
        const QByteArray line = partial_.trimmed();
        partial_.clear();
        firstInLine_ = 0;
        if (line.isEmpty()) {
            return;
        }
        lines_.append(line);
        if (verdict_ != Verdict::Incomplete) {
            return;
        }
        if (line == "OK") {
            verdict_ = Verdict::Ok;
        } else if (isErrorCode(line)) {
            verdict_ = Verdict::Error;
        } else if (promptAwaited_ && line.startsWith('>')) {
            verdict_ = Verdict::Prompt;
        }
    }

    bool promptAwaited_;
    Verdict verdict_ = Verdict::Incomplete;
    QByteArrayList lines_;
    QByteArray partial_;
    char firstInLine_ = 0;
};

// "10 s", "0,5 s": a time-out as the reasons show it.
QString secondsText(int ms) {
    if (ms % 1000 == 0) {
        return QString::number(ms / 1000) + u" s"_s;
    }
    return QString::number(ms / 1000.0, 'f', 1).replace(u'.', u',') + u" s"_s;
}

// A phone number as the modem takes it between quotes: digits, "+" and blanks.
bool isDialable(const QString& phone) {
    for (const QChar c : phone) {
        if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u' ') {
            return false;
        }
    }
    return true;
}

// "AT+CMGS" of AT+CMGS="123": the command without its arguments, for messages.
QString commandName(const QByteArray& line) {
    const qsizetype quote = line.indexOf('"');
    return QString::fromLatin1(quote < 0 ? line : line.left(quote).chopped(1));
}

} // namespace

ModemDriver::~ModemDriver() {
    deactivate();
}

void ModemDriver::setModel(int number) {
    switch (number & 0xFF) {
    case 1:
        model_ = ModemModel::Daruma;
        break;
    case 2:
        model_ = ModemModel::Zte;
        break;
    case 3:
        model_ = ModemModel::Generic;
        break;
    default:
        model_ = ModemModel::None;
        break;
    }
}

void ModemDriver::activate() {
    if (active_) {
        return;
    }
    if (model_ == ModemModel::None) {
        throw Error(u"Modelo não definido"_s);
    }
    serial_.open(port_name::resolve(port_), baud_);
    try {
        // Every model takes these three; a model that needs more adds it here.
        for (const QByteArray& setup :
             {QByteArray("ATE0"), QByteArray("AT+CMGF=1"), QByteArray("AT+CSCS=\"GSM\"")}) {
            if (command(setup) != Reply::Ok) {
                throw ModemRefusal(u"O modem recusou o comando "_s + QString::fromLatin1(setup) +
                                   u": "_s + lastAnswer_);
            }
        }
    } catch (...) {
        serial_.close();
        throw;
    }
    active_ = true;
}

void ModemDriver::deactivate() {
    serial_.close();
    active_ = false;
}

void ModemDriver::requireActive() const {
    if (!active_) {
        throw Error(u"O modem não está ativo."_s);
    }
}

bool ModemDriver::isOnline() {
    requireActive();
    return command("AT") == Reply::Ok;
}

ModemDriver::Reply ModemDriver::exchange(const QByteArray& bytes, const QByteArray& echo,
                                         bool promptAwaited, int timeoutMs,
                                         const QString& unanswered) {
    serial_.discardInput(); // unsolicited lines of earlier are no part of this answer
    const QDeadlineTimer deadline(timeoutMs);
    AnswerScanner answer(promptAwaited);
    Verdict verdict = Verdict::Incomplete;
    bool timedOut = false;
    try {
        serial_.write(bytes, deadline);
        while (verdict == Verdict::Incomplete) {
            // Checked before every read: a modem that never stops talking would otherwise
            // always have something to read.
            const QByteArray more = deadline.hasExpired() ? QByteArray() : serial_.read(deadline);
            if (more.isEmpty()) {
                timedOut = true;
                break;
            }
            verdict = answer.add(more);
        }
    } catch (...) {
        lastAnswer_ = answer.text(echo);
        throw;
    }
    lastAnswer_ = answer.text(echo);
    if (timedOut) {
        recover();
        throw Error(unanswered + u" em "_s + secondsText(timeoutMs) + u'.');
    }
    switch (verdict) {
    case Verdict::Ok:
        return Reply::Ok;
    case Verdict::Prompt:
        return Reply::Prompt;
    default:
        return Reply::Error;
    }
}

void ModemDriver::drain() {
    constexpr int quietMs = 300;
    const QDeadlineTimer limit(answerTimeoutMs_);
    while (!limit.hasExpired()) {
        const QDeadlineTimer quiet(std::min<qint64>(quietMs, limit.remainingTime()));
        if (serial_.read(quiet).isEmpty()) {
            return;
        }
    }
}

void ModemDriver::recover() {
    if (recovering_ || serial_.interrupted() || !serial_.isOpen()) {
        return;
    }
    recovering_ = true;
    const QString answer = lastAnswer_;
    try {
        serial_.write(QByteArray(1, escape), QDeadlineTimer(answerTimeoutMs_));
        drain();
        constexpr int tries = 2;
        for (int i = 0; i < tries; ++i) {
            bool ok = false;
            try {
                ok = command("AT") == Reply::Ok;
            } catch (const Error&) {
                // no answer this time: try again
            }
            if (ok) {
                drain(); // the answer of a command that was late, if it still comes
                break;
            }
        }
    } catch (const std::exception&) {
        // The port failing here changes nothing: the step has failed already, and the next
        // exchange will say what is wrong.
    }
    recovering_ = false;
    lastAnswer_ = answer;
}

ModemDriver::Reply ModemDriver::command(const QByteArray& line) {
    return exchange(line + '\r', line, false, answerTimeoutMs_,
                    u"O modem não respondeu ao comando "_s + commandName(line));
}

int ModemDriver::send(const QString& phone, const QString& text) {
    if (!isDialable(phone)) {
        throw Error(
            u"O telefone \"%1\" tem caracteres que não são dígitos, \"+\" ou espaço."_s.arg(phone));
    }
    if (!isOnline()) {
        throw ModemRefusal(u"O modem não está em linha: "_s + lastAnswer_);
    }
    if (text.size() > maxMessageLength) {
        throw Error(u"A mensagem tem mais de "_s + QString::number(maxMessageLength) +
                    u" caracteres."_s);
    }
    const QByteArray start = "AT+CMGS=\"" + gsm_alphabet::encode(phone) + '"';
    if (exchange(start + '\r', start, true, answerTimeoutMs_,
                 u"O modem não respondeu ao comando AT+CMGS"_s) != Reply::Prompt) {
        throw ModemRefusal(u"O modem recusou a mensagem: "_s + lastAnswer_);
    }
    if (exchange(gsm_alphabet::encode(text) + ctrlZ, {}, false, sendTimeoutMs_,
                 u"O modem não confirmou o envio da mensagem"_s) != Reply::Ok) {
        throw ModemRefusal(u"O modem recusou a mensagem: "_s + lastAnswer_);
    }
    static const QRegularExpression reference(u"\\+CMGS:\\s*(\\d+)"_s);
    const QRegularExpressionMatch match = reference.match(lastAnswer_);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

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

// The lines of an answer that are complete (ended by CR or LF), trimmed, empty ones out.
QByteArrayList completeLines(const QByteArray& buffer) {
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        if (buffer.at(i) == '\r' || buffer.at(i) == '\n') {
            const QByteArray line = buffer.mid(start, i - start).trimmed();
            if (!line.isEmpty()) {
                lines.append(line);
            }
            start = i + 1;
        }
    }
    return lines;
}

bool isErrorCode(const QByteArray& line) {
    return line == "ERROR" || line.startsWith("+CMS ERROR") || line.startsWith("+CME ERROR") ||
           line == "COMMAND NOT SUPPORT";
}

// Whether the answer so far holds its final result code, or the text prompt when one is
// awaited. The prompt ("> ") has no line end; a final code always has.
Verdict judge(const QByteArray& buffer, bool promptAwaited) {
    for (const QByteArray& line : completeLines(buffer)) {
        if (line == "OK") {
            return Verdict::Ok;
        }
        if (isErrorCode(line)) {
            return Verdict::Error;
        }
        if (promptAwaited && line.startsWith('>')) {
            return Verdict::Prompt;
        }
    }
    if (promptAwaited) {
        const qsizetype lineStart =
            std::max(buffer.lastIndexOf('\r'), buffer.lastIndexOf('\n')) + 1;
        if (buffer.mid(lineStart).trimmed().startsWith('>')) {
            return Verdict::Prompt;
        }
    }
    return Verdict::Incomplete;
}

// What the modem said: every line but the echo of the command, joined by one blank.
QString answerText(const QByteArray& buffer, const QByteArray& sent) {
    QByteArrayList lines = completeLines(buffer + '\n');
    if (!lines.isEmpty() && !sent.isEmpty() && lines.first() == sent.trimmed()) {
        lines.removeFirst();
    }
    return QString::fromLatin1(lines.join(' '));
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
                throw Error(u"O modem recusou o comando "_s + QString::fromLatin1(setup) + u": "_s +
                            lastAnswer_);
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
                                         bool promptAwaited, const QString& unanswered) {
    serial_.discardInput(); // unsolicited lines of earlier are no part of this answer
    const QDeadlineTimer deadline(answerTimeoutMs_);
    QByteArray buffer;
    try {
        serial_.write(bytes, deadline);
        for (;;) {
            switch (judge(buffer, promptAwaited)) {
            case Verdict::Ok:
                lastAnswer_ = answerText(buffer, echo);
                return Reply::Ok;
            case Verdict::Error:
                lastAnswer_ = answerText(buffer, echo);
                return Reply::Error;
            case Verdict::Prompt:
                lastAnswer_ = answerText(buffer, echo);
                return Reply::Prompt;
            case Verdict::Incomplete:
                break;
            }
            const QByteArray more = serial_.read(deadline);
            if (more.isEmpty()) {
                throw Error(unanswered);
            }
            buffer += more;
        }
    } catch (...) {
        lastAnswer_ = answerText(buffer, echo);
        throw;
    }
}

ModemDriver::Reply ModemDriver::command(const QByteArray& line) {
    return exchange(line + '\r', line, false,
                    u"O modem não respondeu ao comando "_s + commandName(line) + u"."_s);
}

int ModemDriver::send(const QString& phone, const QString& text) {
    if (!isOnline()) {
        throw Error(u"O modem não está em linha."_s);
    }
    if (text.size() > maxMessageLength) {
        throw Error(u"A mensagem tem mais de "_s + QString::number(maxMessageLength) +
                    u" caracteres."_s);
    }
    const QByteArray start = "AT+CMGS=\"" + gsm_alphabet::encode(phone) + '"';
    Reply reply = Reply::Error;
    try {
        reply = exchange(start + '\r', start, true, u"O modem não respondeu ao comando AT+CMGS."_s);
    } catch (...) {
        // A prompt that comes late would take the next command as message text: an escape
        // cancels it (and means nothing to a modem that is not waiting for text).
        if (!serial_.interrupted()) {
            try {
                serial_.write(QByteArray(1, escape), QDeadlineTimer(answerTimeoutMs_));
            } catch (const std::exception&) {
                // the port failing here changes nothing: the send has failed already
            }
        }
        throw;
    }
    if (reply != Reply::Prompt) {
        throw Error(u"O modem recusou a mensagem: "_s + lastAnswer_);
    }
    if (exchange(gsm_alphabet::encode(text) + ctrlZ, {}, false,
                 u"O modem não confirmou o envio da mensagem."_s) != Reply::Ok) {
        throw Error(u"O modem recusou a mensagem: "_s + lastAnswer_);
    }
    static const QRegularExpression reference(u"\\+CMGS:\\s*(\\d+)"_s);
    const QRegularExpressionMatch match = reference.match(lastAnswer_);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

#include "platform/net/smtp_client.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSslSocket>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// A reply line longer than this is not SMTP (replies are at most 512 octets a line);
// reading stops there instead of growing without end.
constexpr qint64 maxReplyLine = 64 * 1024;
// A reply of more lines than this is not SMTP either.
constexpr int maxReplyLines = 1000;

struct CodeText {
    int subject;
    int detail;
    const char16_t* text;
};

// RFC 3463, section 3: the description of every subject.detail pair it defines.
constexpr std::array codeTexts{
    CodeText{0, 0, u"Other undefined Status"},
    CodeText{1, 0, u"Other address status"},
    CodeText{1, 1, u"Bad destination mailbox address"},
    CodeText{1, 2, u"Bad destination system address"},
    CodeText{1, 3, u"Bad destination mailbox address syntax"},
    CodeText{1, 4, u"Destination mailbox address ambiguous"},
    CodeText{1, 5, u"Destination address valid"},
    CodeText{1, 6, u"Destination mailbox has moved, No forwarding address"},
    CodeText{1, 7, u"Bad sender's mailbox address syntax"},
    CodeText{1, 8, u"Bad sender's system address"},
    CodeText{2, 0, u"Other or undefined mailbox status"},
    CodeText{2, 1, u"Mailbox disabled, not accepting messages"},
    CodeText{2, 2, u"Mailbox full"},
    CodeText{2, 3, u"Message length exceeds administrative limit"},
    CodeText{2, 4, u"Mailing list expansion problem"},
    CodeText{3, 0, u"Other or undefined mail system status"},
    CodeText{3, 1, u"Mail system full"},
    CodeText{3, 2, u"System not accepting network messages"},
    CodeText{3, 3, u"System not capable of selected features"},
    CodeText{3, 4, u"Message too big for system"},
    CodeText{3, 5, u"System incorrectly configured"},
    CodeText{4, 0, u"Other or undefined network or routing status"},
    CodeText{4, 1, u"No answer from host"},
    CodeText{4, 2, u"Bad connection"},
    CodeText{4, 3, u"Directory server failure"},
    CodeText{4, 4, u"Unable to route"},
    CodeText{4, 5, u"Mail system congestion"},
    CodeText{4, 6, u"Routing loop detected"},
    CodeText{4, 7, u"Delivery time expired"},
    CodeText{5, 0, u"Other or undefined protocol status"},
    CodeText{5, 1, u"Invalid command"},
    CodeText{5, 2, u"Syntax error"},
    CodeText{5, 3, u"Too many recipients"},
    CodeText{5, 4, u"Invalid command arguments"},
    CodeText{5, 5, u"Wrong protocol version"},
    CodeText{6, 0, u"Other or undefined media error"},
    CodeText{6, 1, u"Media not supported"},
    CodeText{6, 2, u"Conversion required and prohibited"},
    CodeText{6, 3, u"Conversion required but not supported"},
    CodeText{6, 4, u"Conversion with loss performed"},
    CodeText{6, 5, u"Conversion Failed"},
    CodeText{7, 0, u"Other or undefined security status"},
    CodeText{7, 1, u"Delivery not authorized, message refused"},
    CodeText{7, 2, u"Mailing list expansion prohibited"},
    CodeText{7, 3, u"Security conversion required but not possible"},
    CodeText{7, 4, u"Security features not supported"},
    CodeText{7, 5, u"Cryptographic failure"},
    CodeText{7, 6, u"Cryptographic algorithm not supported"},
    CodeText{7, 7, u"Message integrity failure"},
};

// An argument that carries a line break (or NUL) would end our command early and smuggle
// a second one to the server.
bool safeArgument(const QString& value) {
    return !value.contains(u'\r') && !value.contains(u'\n') && !value.contains(QChar(0));
}

// The name we greet with: the machine's host name, or an address literal without one.
QByteArray greetingName() {
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty() || !safeArgument(name) || name.contains(u' ')) {
        return "[127.0.0.1]";
    }
    return name.toUtf8();
}

// The message with CR LF line ends and the transparency rule, followed by the end line.
QByteArray dataForWire(const QByteArray& message) {
    QByteArray out;
    out.reserve(message.size() + message.size() / 50 + 8);
    bool lineStart = true;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const char c = message.at(i);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < message.size() && message.at(i + 1) == '\n') {
                ++i;
            }
            out += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.') {
            out += '.';
        }
        out += c;
        lineStart = false;
    }
    if (!lineStart) {
        out += "\r\n";
    }
    out += ".\r\n";
    return out;
}

} // namespace

SmtpClient::SmtpClient() = default;

SmtpClient::~SmtpClient() {
    close();
}

void SmtpClient::setHost(const QString& host) {
    host_ = host;
}
void SmtpClient::setPort(quint16 port) {
    port_ = port;
}
void SmtpClient::setUserName(const QString& userName) {
    userName_ = userName;
}
void SmtpClient::setPassword(const QString& password) {
    password_ = password;
}
void SmtpClient::setTlsFromStart(bool on) {
    tlsFromStart_ = on;
}
void SmtpClient::setStartTls(bool on) {
    startTls_ = on;
}
void SmtpClient::setTimeout(int milliseconds) {
    timeoutMs_ = milliseconds;
}
void SmtpClient::setTranscriptEnabled(bool on) {
    transcriptEnabled_ = on;
}

bool SmtpClient::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool SmtpClient::isEncrypted() const {
    return socket_ && socket_->isEncrypted();
}

void SmtpClient::close() {
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
}

void SmtpClient::forgetReply() {
    resultCode_ = 0;
    fullResult_.clear();
    lastLine_.clear();
    enhancedCode_ = {};
}

void SmtpClient::clearReply() {
    forgetReply();
    localError_.clear();
}

void SmtpClient::fail(const QString& text) {
    localError_ = text;
    note("-- " + text.toUtf8());
}

void SmtpClient::note(const QByteArray& line) {
    if (transcriptEnabled_) {
        transcript_ += line + "\r\n";
    }
}

bool SmtpClient::login() {
    close();
    clearReply();
    extensions_.clear();
    authMechanisms_.clear();
    authenticated_ = false;
    authMechanism_.clear();

    if (!connectToServer()) {
        close();
        return false;
    }
    if (!readReply() || resultCode_ != 220) {
        close();
        return false;
    }
    if (!hello()) {
        close();
        return false;
    }
    if (startTls_ && !tlsFromStart_ && extensions_.contains(u"STARTTLS"_s)) {
        if (!startTls()) {
            close();
            return false;
        }
    }
    authenticate();
    return true;
}

bool SmtpClient::connectToServer() {
    socket_ = std::make_unique<QSslSocket>();
    // The server's certificate is not verified. The sender tries its security modes in
    // turn and falls back to a plain connection when TLS fails; refusing a self-signed or
    // expired certificate (common on small shop mail servers) would therefore not stop the
    // send but move it, password included, to plain text. Encryption without
    // verification is still better than that.
    socket_->setPeerVerifyMode(QSslSocket::VerifyNone);
    note("-- connect " + host_.toUtf8() + ':' + QByteArray::number(port_) +
         (tlsFromStart_ ? " (TLS)" : ""));
    if (tlsFromStart_) {
        if (!QSslSocket::supportsSsl()) {
            fail(u"TLS is not available"_s);
            return false;
        }
        socket_->connectToHostEncrypted(host_, port_);
        if (!socket_->waitForEncrypted(timeoutMs_)) {
            fail(socket_->errorString());
            return false;
        }
    } else {
        socket_->connectToHost(host_, port_);
        if (!socket_->waitForConnected(timeoutMs_)) {
            fail(socket_->errorString());
            return false;
        }
    }
    return true;
}

bool SmtpClient::hello() {
    const QByteArray name = greetingName();
    if (command("EHLO " + name, 250)) {
        // The first line names the server; each further line is one extension.
        const QStringList lines = fullResult_.split(u"\r\n"_s, Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString item = lines.at(i).mid(4).trimmed();
            const QString keyword = item.section(u' ', 0, 0).section(u'=', 0, 0).toUpper();
            extensions_.append(keyword);
            if (keyword == u"AUTH"_s) {
                // "AUTH CRAM-MD5 PLAIN" and the older "AUTH=LOGIN PLAIN" alike.
                const QString list = item.mid(5).trimmed();
                for (const QString& mechanism :
                     list.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
                    authMechanisms_.append(mechanism.toUpper());
                }
            }
        }
        return true;
    }
    if (!localError_.isEmpty()) {
        return false; // the connection broke or timed out: no point in HELO
    }
    return command("HELO " + name, 250);
}

bool SmtpClient::startTls() {
    if (!QSslSocket::supportsSsl()) {
        fail(u"TLS is not available"_s);
        return false;
    }
    if (!command("STARTTLS", 220)) {
        return false;
    }
    socket_->startClientEncryption();
    if (!socket_->waitForEncrypted(timeoutMs_)) {
        fail(socket_->errorString());
        return false;
    }
    note("-- TLS started");
    // What the server offered before TLS does not count after it (RFC 3207).
    extensions_.clear();
    authMechanisms_.clear();
    return hello();
}

void SmtpClient::authenticate() {
    if (userName_.isEmpty() && password_.isEmpty()) {
        return;
    }
    if (authMechanisms_.contains(u"CRAM-MD5"_s)) {
        authMechanism_ = u"CRAM-MD5"_s;
        authenticated_ = authCramMd5();
    } else if (authMechanisms_.contains(u"PLAIN"_s)) {
        authMechanism_ = u"PLAIN"_s;
        authenticated_ = authPlain();
    } else if (authMechanisms_.contains(u"LOGIN"_s)) {
        authMechanism_ = u"LOGIN"_s;
        authenticated_ = authLogin();
    }
}

bool SmtpClient::authCramMd5() {
    if (!command("AUTH CRAM-MD5", 334)) {
        return false;
    }
    const QByteArray challenge = QByteArray::fromBase64(lastLine_.mid(4).trimmed().toLatin1());
    const QByteArray digest =
        QMessageAuthenticationCode::hash(challenge, password_.toUtf8(), QCryptographicHash::Md5)
            .toHex();
    const QByteArray response = userName_.toUtf8() + ' ' + digest;
    return command(response.toBase64(), 235);
}

bool SmtpClient::authPlain() {
    const QByteArray credentials = '\0' + userName_.toUtf8() + '\0' + password_.toUtf8();
    return command("AUTH PLAIN " + credentials.toBase64(), 235);
}

bool SmtpClient::authLogin() {
    return command("AUTH LOGIN", 334) && command(userName_.toUtf8().toBase64(), 334) &&
           command(password_.toUtf8().toBase64(), 235);
}

bool SmtpClient::mailFrom(const QString& sender, qint64 size) {
    clearReply();
    if (!safeArgument(sender)) {
        fail(u"The sender address holds a line break"_s);
        return false;
    }
    QByteArray line = "MAIL FROM:<" + sender.toUtf8() + '>';
    if (size > 0 && extensions_.contains(u"SIZE"_s)) {
        line += " SIZE=" + QByteArray::number(size);
    }
    return command(line, 250);
}

bool SmtpClient::mailTo(const QString& recipient) {
    clearReply();
    if (!safeArgument(recipient)) {
        fail(u"The recipient address holds a line break"_s);
        return false;
    }
    if (!command("RCPT TO:<" + recipient.toUtf8() + '>', 250)) {
        return resultCode_ == 251; // "user not local; will forward" is an acceptance too
    }
    return true;
}

bool SmtpClient::mailData(const QByteArray& message) {
    clearReply();
    if (!command("DATA", 354)) {
        return false;
    }
    const QByteArray wire = dataForWire(message);
    if (transcriptEnabled_) {
        transcript_ += wire;
    }
    if (!writeAll(wire)) {
        return false;
    }
    return readReply() && resultCode_ == 250;
}

bool SmtpClient::logout() {
    clearReply();
    const bool ok = command("QUIT", 221);
    close();
    return ok;
}

bool SmtpClient::command(const QByteArray& line, int expected) {
    return sendLine(line) && readReply() && resultCode_ == expected;
}

bool SmtpClient::sendLine(const QByteArray& line) {
    // The reply of the command before is no longer "the last reply", even when this line
    // never gets one.
    forgetReply();
    note("C: " + line);
    return writeAll(line + "\r\n");
}

bool SmtpClient::writeAll(const QByteArray& bytes) {
    if (!isConnected()) {
        fail(u"Not connected"_s);
        return false;
    }
    if (socket_->write(bytes) != bytes.size()) {
        fail(socket_->errorString());
        return false;
    }
    // Each wait must see progress within the time-out; a large message may take longer
    // as a whole.
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(timeoutMs_)) {
            fail(socket_->error() == QAbstractSocket::SocketTimeoutError
                     ? u"Time-out while sending"_s
                     : socket_->errorString());
            return false;
        }
    }
    return true;
}

bool SmtpClient::readReply() {
    forgetReply();
    if (!socket_) {
        fail(u"Not connected"_s);
        return false;
    }
    for (int count = 0; count < maxReplyLines; ++count) {
        // Every line gets the whole time-out of its own.
        const QDeadlineTimer deadline(timeoutMs_);
        while (!socket_->canReadLine()) {
            if (socket_->bytesAvailable() > maxReplyLine) {
                fail(u"Reply line too long"_s);
                return false;
            }
            if (socket_->state() != QAbstractSocket::ConnectedState &&
                socket_->bytesAvailable() == 0) {
                fail(u"Connection closed by the server"_s);
                return false;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || !socket_->waitForReadyRead(static_cast<int>(left))) {
                if (socket_->canReadLine()) {
                    break;
                }
                fail(socket_->error() == QAbstractSocket::SocketTimeoutError || left <= 0
                         ? u"Time-out: no reply from the server within %1 ms"_s.arg(timeoutMs_)
                         : socket_->errorString());
                return false;
            }
        }
        QByteArray raw = socket_->readLine(maxReplyLine);
        while (raw.endsWith('\n') || raw.endsWith('\r')) {
            raw.chop(1);
        }
        const QString line = QString::fromUtf8(raw);
        note("S: " + raw);
        fullResult_ += line + u"\r\n"_s;
        lastLine_ = line;
        bool numeric = false;
        const int code = line.left(3).toInt(&numeric);
        if (line.size() < 3 || !numeric) {
            fail(u"Not an SMTP reply: %1"_s.arg(line));
            return false;
        }
        // "250-..." continues the reply; "250 ..." or a bare "250" ends it.
        if (line.size() > 3 && line.at(3) == u'-') {
            continue;
        }
        resultCode_ = code;
        enhancedCode_ = parseEnhancedCode(fullResult_);
        return true;
    }
    fail(u"Reply too long"_s);
    return false;
}

SmtpEnhancedCode SmtpClient::parseEnhancedCode(const QString& reply) {
    static const QRegularExpression pattern(
        u"^\\d{3}[ -]\\s*(\\d)\\.(\\d{1,3})\\.(\\d{1,3})(?:\\s|$)"_s);
    for (const QString& line : reply.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            return {match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt()};
        }
    }
    return {};
}

QString SmtpClient::describeEnhancedCode(const SmtpEnhancedCode& code) {
    QString text;
    switch (code.klass) {
    case 2:
        text = u"Success-"_s;
        break;
    case 4:
        text = u"Persistent Transient Failure-"_s;
        break;
    case 5:
        text = u"Permanent Failure-"_s;
        break;
    default:
        text = u"?\?\?-"_s; // escaped: three question marks and "-" form a trigraph
        break;
    }
    for (const CodeText& entry : codeTexts) {
        if (entry.subject == code.subject && entry.detail == code.detail) {
            text += QString::fromUtf16(entry.text);
            break;
        }
    }
    return text;
}

#include "platform/net/smtp_client.h"

#include "platform/net/smtp_data_encoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSslSocket>

using namespace Qt::StringLiterals;

namespace {

// A reply line longer than this is not SMTP (replies are at most 512 octets a line);
// reading stops there instead of growing without end.
constexpr qint64 maxReplyLine = 64 * 1024;
// A reply of more lines than this is not SMTP either.
constexpr int maxReplyLines = 1000;
// The message goes to the socket in blocks of this size, and at most this much more
// waits in the socket's buffer: large enough for few system calls, small enough that the
// message is never held whole.
constexpr qint64 dataBlock = 256 * 1024;
constexpr qint64 dataBacklog = 1024 * 1024;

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
void SmtpClient::setDataEndTimeout(int milliseconds) {
    dataEndTimeoutMs_ = milliseconds;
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
    reply_ = SmtpReply();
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

    // Connection, greeting, EHLO (or HELO), and STARTTLS when asked for and offered.
    const bool ready =
        connectToServer() && readReply() && reply_.code() == 220 && hello() &&
        (!startTls_ || tlsFromStart_ || !extensions_.contains(u"STARTTLS"_s) || startTls());
    if (!ready) {
        close();
        return false;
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
            fail(u"TLS não está disponível"_s);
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
        const QStringList lines = reply_.text().split(u"\r\n"_s, Qt::SkipEmptyParts);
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
        fail(u"TLS não está disponível"_s);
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
    const QByteArray challenge =
        QByteArray::fromBase64(reply_.lastLine().mid(4).trimmed().toLatin1());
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
        fail(u"O endereço do remetente contém uma quebra de linha"_s);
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
        fail(u"O endereço do destinatário contém uma quebra de linha"_s);
        return false;
    }
    if (!command("RCPT TO:<" + recipient.toUtf8() + '>', 250)) {
        return reply_.code() == 251; // "user not local; will forward" is an acceptance too
    }
    return true;
}

bool SmtpClient::mailData(const QByteArray& message) {
    QBuffer buffer;
    buffer.setData(message);
    buffer.open(QIODevice::ReadOnly);
    return mailData(buffer);
}

bool SmtpClient::mailData(QIODevice& message) {
    clearReply();
    if (!command("DATA", 354)) {
        return false;
    }
    // From here on the 354 stays the last reply of this step until the server says more.
    SmtpDataEncoder encoder;
    QByteArray block(dataBlock, Qt::Uninitialized);
    bool ended = false;
    while (!ended) {
        const qint64 count = message.read(block.data(), dataBlock);
        if (count < 0) {
            // Without the end line the server drops what it got: better no message than
            // half of one.
            fail(u"Não foi possível ler a mensagem: %1"_s.arg(message.errorString()));
            close();
            return false;
        }
        QByteArray wire;
        encoder.encode(block.constData(), count, wire);
        if (count == 0) {
            encoder.finish(wire);
            ended = true;
        }
        if (transcriptEnabled_) {
            transcript_ += wire;
        }
        if (!write(wire, ended ? 0 : dataBacklog)) {
            // The server may have said why before it closed; that reply counts then.
            if (socket_ && socket_->canReadLine()) {
                const QString why = localError_;
                readReply();
                localError_ = why;
            }
            return false;
        }
    }
    return readReply(dataEndTimeoutMs_) && reply_.code() == 250;
}

bool SmtpClient::logout() {
    clearReply();
    const bool ok = command("QUIT", 221);
    close();
    return ok;
}

bool SmtpClient::command(const QByteArray& line, int expected) {
    return sendLine(line) && readReply() && reply_.code() == expected;
}

bool SmtpClient::sendLine(const QByteArray& line) {
    // The reply of the command before is no longer "the last reply", even when this line
    // never gets one.
    forgetReply();
    note("C: " + line);
    return write(line + "\r\n");
}

bool SmtpClient::write(const QByteArray& bytes, qint64 backlog) {
    if (!isConnected()) {
        fail(u"Não conectado"_s);
        return false;
    }
    if (socket_->write(bytes) != bytes.size()) {
        fail(socket_->errorString());
        return false;
    }
    // Each wait must see progress within the time-out; a large message may take longer
    // as a whole.
    while (socket_->bytesToWrite() > backlog) {
        if (!socket_->waitForBytesWritten(timeoutMs_)) {
            fail(socket_->error() == QAbstractSocket::SocketTimeoutError
                     ? u"Time-out while sending"_s
                     : socket_->errorString());
            return false;
        }
    }
    return true;
}

bool SmtpClient::readReply(int lineTimeoutMs) {
    if (!socket_) {
        fail(u"Não conectado"_s);
        return false;
    }
    bool started = false;
    for (int count = 0; count < maxReplyLines; ++count) {
        // Every line gets the whole time-out of its own.
        const QDeadlineTimer deadline(lineTimeoutMs);
        while (!socket_->canReadLine()) {
            if (socket_->bytesAvailable() > maxReplyLine) {
                fail(u"Linha de resposta longa demais"_s);
                return false;
            }
            if (socket_->state() != QAbstractSocket::ConnectedState &&
                socket_->bytesAvailable() == 0) {
                fail(u"Conexão fechada pelo servidor"_s);
                return false;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || !socket_->waitForReadyRead(static_cast<int>(left))) {
                if (socket_->canReadLine()) {
                    break;
                }
                fail(socket_->error() == QAbstractSocket::SocketTimeoutError || left <= 0
                         ? u"Tempo esgotado: o servidor não respondeu em %1 ms"_s.arg(lineTimeoutMs)
                         : socket_->errorString());
                return false;
            }
        }
        QByteArray raw = socket_->readLine(maxReplyLine);
        while (raw.endsWith('\n') || raw.endsWith('\r')) {
            raw.chop(1);
        }
        note("S: " + raw);
        if (!started) {
            reply_ = SmtpReply();
            started = true;
        }
        if (!reply_.addLine(raw)) {
            fail(u"Não é uma resposta SMTP: %1"_s.arg(reply_.lastLine()));
            return false;
        }
        if (reply_.isComplete()) {
            return true;
        }
    }
    fail(u"Resposta longa demais"_s);
    return false;
}

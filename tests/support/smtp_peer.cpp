#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QStringList toStrings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        out.append(item.toString());
    }
    return out;
}

} // namespace

SmtpPeer::SmtpPeer(SmtpPeerOptions options) : options_(std::move(options)) {}

SmtpPeer::~SmtpPeer() {
    stop();
}

QString SmtpPeer::folder() const {
    return dir_.filePath(u"messages"_s);
}

bool SmtpPeer::start() {
    if (!dir_.isValid()) {
        error_ = u"cannot make a temporary folder"_s;
        return false;
    }
    QStringList arguments{u"--folder"_s, folder()};
    if (options_.startTls) {
        arguments << u"--starttls"_s;
    }
    if (options_.tlsOnly) {
        arguments << u"--tls-only"_s;
    }
    for (const QString& mechanism : options_.authMechanisms) {
        arguments << u"--auth"_s << mechanism;
    }
    for (const QString& user : options_.users) {
        arguments << u"--user"_s << user;
    }
    if (!options_.refuseRecipientsForLogin.isEmpty()) {
        arguments << u"--refuse-rcpt-for-login"_s << options_.refuseRecipientsForLogin;
    }
    if (!options_.refuseRecipient.isEmpty()) {
        arguments << u"--refuse-rcpt"_s << options_.refuseRecipient;
    }
    if (options_.refuseData) {
        arguments << u"--refuse-data"_s;
    }
    if (!options_.refusalText.isEmpty()) {
        arguments << u"--refusal-text"_s << options_.refusalText;
    }
    if (!options_.refusalCharset.isEmpty()) {
        arguments << u"--refusal-charset"_s << options_.refusalCharset;
    }
    if (options_.dataReplyDelayMs > 0) {
        arguments << u"--data-reply-delay"_s << QString::number(options_.dataReplyDelayMs);
    }
    if (options_.dropData != SmtpPeerOptions::DropData::Never) {
        arguments << u"--drop-data"_s
                  << (options_.dropData == SmtpPeerOptions::DropData::During ? u"during"_s
                                                                             : u"after"_s);
    }
    if (options_.discardData) {
        arguments << u"--discard"_s;
    }
    if (options_.refuseEhlo) {
        arguments << u"--refuse-ehlo"_s;
    }
    if (options_.sizeLimit > 0) {
        arguments << u"--size"_s << QString::number(options_.sizeLimit);
    }
    if (options_.ehloLineDelayMs > 0) {
        arguments << u"--slow-ehlo"_s << QString::number(options_.ehloLineDelayMs);
    }
    if (options_.silentAfterGreeting) {
        arguments << u"--silent"_s;
    }
    if (options_.stallTlsHandshake) {
        arguments << u"--stall-tls"_s;
    }

    if (!process_.startServer(u"smtp_server.py"_s, arguments)) {
        error_ = process_.errorText();
        return false;
    }
    return true;
}

void SmtpPeer::stop() {
    process_.stop();
}

QList<SmtpPeerMessage> SmtpPeer::messages() const {
    QList<SmtpPeerMessage> out;
    const QDir dir(folder());
    for (const QString& name : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        SmtpPeerMessage message;
        message.mailFrom = record.value(u"mail_from"_s).toString();
        message.rcptTos = toStrings(record.value(u"rcpt_tos"_s));
        message.mailOptions = toStrings(record.value(u"mail_options"_s));
        message.login = record.value(u"login"_s).toString();
        message.tls = record.value(u"tls"_s).toBool();
        message.size = record.value(u"size"_s).toInteger();
        message.data = QByteArray::fromBase64(record.value(u"data_base64"_s).toString().toLatin1());
        out.append(message);
    }
    return out;
}

QString ParsedMessage::header(const QString& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QStringList ParsedMessage::headerNames() const {
    QStringList names;
    for (const auto& entry : headers) {
        names.append(entry.first);
    }
    return names;
}

ParsedMessage SmtpPeer::parse(const QByteArray& message) {
    QProcess python;
    python.start(QStringLiteral(VUZUVEVA_SYSTEM_PYTHON),
                 {QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/peers/parse_message.py")});
    if (!python.waitForStarted(15000)) {
        throw std::runtime_error("cannot run the message parser");
    }
    python.write(message);
    python.closeWriteChannel();
    if (!python.waitForFinished(15000) || python.exitCode() != 0) {
        throw std::runtime_error("the message parser failed: " +
                                 python.readAllStandardError().toStdString());
    }
    const QJsonObject record = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    ParsedMessage parsed;
    for (const QJsonValue& header : record.value(u"headers"_s).toArray()) {
        const QJsonArray pair = header.toArray();
        parsed.headers.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    parsed.contentType = record.value(u"content_type"_s).toString();
    parsed.multipart = record.value(u"multipart"_s).toBool();
    parsed.defects = toStrings(record.value(u"defects"_s));
    for (const QJsonValue& value : record.value(u"parts"_s).toArray()) {
        const QJsonObject part = value.toObject();
        parsed.parts.append(
            {part.value(u"content_type"_s).toString(), part.value(u"charset"_s).toString(),
             part.value(u"disposition"_s).toString(), part.value(u"filename"_s).toString(),
             part.value(u"name"_s).toString(), part.value(u"transfer_encoding"_s).toString(),
             QByteArray::fromBase64(part.value(u"content_base64"_s).toString().toLatin1())});
    }
    return parsed;
}

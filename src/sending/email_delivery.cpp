/*
 * Drives one SMTP send through an SmtpClient set up in the constructor with the sender's
 * credentials, the host and the wait for each reply line. deliver runs the steps in order.
 * loginInAnySecurity keeps the security mode that worked in security_, which the recipient retry
 * reuses. Every failed step becomes text in stepError, built from the client's last reply.
 */
#include "sending/email_delivery.h"

#include "platform/net/mime_message_reader.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString loginStep = u"SMTP ERROR: Login:"_s;
const QString mailFromStep = u"SMTP ERROR: MailFrom:"_s;
const QString mailToStep = u"SMTP ERROR: MailTo:"_s;

} // namespace

EmailDelivery::EmailDelivery(const EmailRequest& request, int port, int replyLineTimeoutMs)
    : request_(request), port_(port) {
    // The sender address is the login user name; the recipient retry replaces it with an altered
    // copy.
    client_.setUserName(request.pFROM);
    client_.setPassword(request.pSENHA);
    client_.setHost(request.pSMTP);
    client_.setTimeout(replyLineTimeoutMs);
}

std::optional<QString>
EmailDelivery::deliver(MimeMessageReader& message,
                       const std::function<bool(const QString&)>& sendBlindCopy) {
    // The size is read once, before login, and given with each MAIL FROM, the retry's included.
    const qint64 size = message.totalSize();
    if (!loginInAnySecurity()) {
        return stepError(loginStep);
    }
    if (!client_.mailFrom(request_.pFROM, size)) {
        return stepError(mailFromStep);
    }
    if (!client_.mailTo(request_.pTO)) {
        // Only the retry's result counts: nothing from it means the recipient was taken, and the
        // copies follow.
        if (std::optional<QString> failure = recipientWithOtherUserName(size)) {
            return failure;
        }
    }
    for (const QString& copy : barListItems(request_.pCC)) {
        if (!client_.mailTo(copy)) {
            return stepError(u"SMTP ERROR: MailToCC:"_s);
        }
    }
    for (const QString& blindCopy : barListItems(request_.pBCC)) {
        if (!sendBlindCopy(blindCopy)) {
            // This connection's last reply, not the blind copy's.
            return stepError(u"SMTP ERROR: MailToBCC:"_s);
        }
    }
    if (!client_.mailData(message)) {
        // A failure to read the message outranks the server's reply: its reason is returned
        // without an "SMTP ERROR" prefix.
        if (message.failed()) {
            return message.errorString();
        }
        return stepError(u"SMTP ERROR: MailData:"_s);
    }
    if (!client_.logout()) {
        return stepError(u"SMTP ERROR: Logout:"_s);
    }
    return std::nullopt;
}

bool EmailDelivery::loginInAnySecurity() {
    // The array is static, so the pointer kept in security_ stays valid after this call returns.
    static constexpr std::array<Security, 4> order{{
        {false, true}, // plain, STARTTLS when offered
        {true, false}, // TLS from the start
        {true, true},  // TLS from the start once more (STARTTLS is never sent on TLS)
        {false, false} // plain
    }};
    for (const Security& security : order) {
        if (login(security)) {
            security_ = &security;
            return true;
        }
    }
    return false;
}

bool EmailDelivery::login(const Security& security) {
    // The port is checked on every attempt; a port out of range fails all four modes without
    // connecting, and deliver reports the Login step.
    if (port_ <= 0 || port_ > 65535) {
        return false; // nothing to connect to
    }
    client_.setPort(static_cast<quint16>(port_));
    client_.setTlsFromStart(security.tlsFromStart);
    client_.setStartTls(security.startTls);
    return client_.login();
}

std::optional<QString> EmailDelivery::recipientWithOtherUserName(qint64 size) {
    // Some servers take the account name with "=" in place of "@".
    client_.logout();
    client_.setUserName(QString(request_.pFROM).replace(u'@', u'='));
    // security_ is set here because deliver reaches this retry only after loginInAnySecurity has
    // succeeded.
    if (!login(*security_)) {
        return stepError(loginStep);
    }
    if (!client_.mailFrom(request_.pFROM, size)) {
        return stepError(mailFromStep);
    }
    if (!client_.mailTo(request_.pTO)) {
        return stepError(mailToStep);
    }
    return std::nullopt;
}

QString EmailDelivery::stepError(const QString& step) const {
    // Gives, for example, "SMTP ERROR: MailFrom:" followed by the description of the enhanced
    // code, CR LF and the server's whole last reply.
    return step + client_.enhancedCodeDescription() + u"\r\n"_s + client_.fullResult();
}

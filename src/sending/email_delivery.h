#pragma once

#include "platform/net/smtp_client.h"
#include "sending/email_request.h"

#include <QString>
#include <functional>
#include <optional>

class MimeMessageReader;

// The SMTP part of one send, step after step on one connection:
//   1. login, trying the security modes in a fixed order until one works: plain with
//      STARTTLS when offered, TLS from the start, TLS from the start once more, plain;
//   2. MAIL FROM the sender;
//   3. RCPT TO the recipient; when refused: QUIT, a second login in the security mode
//      that worked, with the user name's "@" turned into "=", MAIL FROM and RCPT TO again;
//   4. RCPT TO each copy;
//   5. each blind copy, in order, through the caller (a whole send of its own, while this
//      connection waits before DATA);
//   6. DATA with the message, read in blocks;
//   7. QUIT.
// A failed step ends the delivery at once, without QUIT (the connection is dropped).
//
// Use from the thread that runs the send; one object per send.
class EmailDelivery {
public:
    // The longest wait for each line of a server reply, ms, unless the delivery is given
    // another. The reply to the end of the message is awaited up to SmtpClient's data-end
    // time-out (10 minutes).
    static constexpr int lineTimeoutMs = 5000;

    // `request`: the texts of the send (kept by reference: it must outlive the delivery);
    // `port`: the server's port, from 1 to 65535 (any other number fails every login);
    // `replyLineTimeoutMs`: the wait for each line of a reply (tests shorten it).
    EmailDelivery(const EmailRequest& request, int port, int replyLineTimeoutMs = lineTimeoutMs);

    // Runs the steps. `sendBlindCopy` is called with each blind-copy address and says
    // whether that send succeeded. Returns nothing when the message was delivered, else
    // the error text: the failed step ("SMTP ERROR: Login:", "SMTP ERROR: MailFrom:",
    // "SMTP ERROR: MailTo:", "SMTP ERROR: MailToCC:", "SMTP ERROR: MailToBCC:",
    // "SMTP ERROR: MailData:", "SMTP ERROR: Logout:"), the description of the last reply's
    // enhanced code, CR LF and that reply in full; or, when the message itself could not
    // be read to its end, the reason.
    std::optional<QString> deliver(MimeMessageReader& message,
                                   const std::function<bool(const QString&)>& sendBlindCopy);

private:
    struct Security {
        bool tlsFromStart;
        bool startTls;
    };
    bool loginInAnySecurity();
    bool login(const Security& security);
    // Step 3's second try; nothing when the recipient was taken.
    std::optional<QString> recipientWithOtherUserName(qint64 size);
    QString stepError(const QString& step) const;

    const EmailRequest& request_;
    int port_;
    SmtpClient client_;
    const Security* security_ = nullptr; // the mode that worked
};

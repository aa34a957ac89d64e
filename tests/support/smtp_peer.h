#pragma once

#include "support/peer_process.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server on 127.0.0.1 for tests: tests/peers/smtp_server.py (aiosmtpd, run
// with the system Python), started in its own process on a free port and stopped by the
// destructor. Every message it accepts is stored as a file, read back with messages().
//
// Use:
//   SmtpPeer peer({.startTls = true});
//   ASSERT_TRUE(peer.start()) << peer.errorText();
//   client.setPort(peer.port());  ... send ...
//   auto received = peer.messages();   // in the order they arrived
//
// The peer makes its own self-signed certificate (openssl) when TLS is asked for.
struct SmtpPeerOptions {
    // Offer STARTTLS on the plain connection.
    bool startTls = false;
    // Speak TLS from the start of the connection (implicit TLS) and nothing else.
    bool tlsOnly = false;
    // AUTH mechanisms to offer, from "CRAM-MD5", "PLAIN", "LOGIN"; empty: no AUTH.
    // When not empty, MAIL FROM is refused ("530 5.7.0 Authentication required") until a
    // login has succeeded.
    QStringList authMechanisms{};
    // Accepted logins as "user:password" (the first ':' separates).
    QStringList users{};
    // RCPT TO is refused with "550 5.7.1 ..." while the session is logged in as this user
    // name; any other login (such as the name with "=" for "@") is accepted.
    QString refuseRecipientsForLogin{};
    // RCPT TO this address is always refused with "550 5.1.1 <address>: Recipient address
    // rejected: User unknown".
    QString refuseRecipient{};
    // DATA is refused with "554 5.6.0 Message refused".
    bool refuseData = false;
    // The whole reply of the two refusals above in place of their own texts, and the
    // character set it is sent in ("latin-1" for a server that does not speak UTF-8).
    QString refusalText{};
    QString refusalCharset{};
    // Wait this long (ms) before answering the end of a message (a server that scans the
    // message before it accepts it).
    int dataReplyDelayMs = 0;
    // Close the connection without a reply after DATA's 354: in the middle of the message
    // (after its first 16 KiB), or once the whole message with its end line has arrived.
    enum class DropData { Never, During, After };
    DropData dropData = DropData::Never;
    // Keep only the envelope and the size of each message (for benchmarks); data stays
    // empty.
    bool discardData = false;
    // EHLO is refused with "502 5.5.1 EHLO not implemented" (clients fall back to HELO).
    bool refuseEhlo = false;
    // Offer SIZE with this limit in bytes; 0: SIZE is not offered.
    qint64 sizeLimit = 0;
    // Wait this long (ms) before each line of the EHLO reply; 0: no wait.
    int ehloLineDelayMs = 0;
    // Send the 220 greeting, then read and never answer.
    bool silentAfterGreeting = false;
    // Greet, offer STARTTLS (nothing else), answer STARTTLS with 220 and then never take
    // part in the TLS handshake. To a client on TLS from the start it is a plain greeting.
    bool stallTlsHandshake = false;
};

// One message as the peer received it.
struct SmtpPeerMessage {
    QString mailFrom;        // the MAIL FROM address
    QStringList rcptTos;     // the RCPT TO addresses, in order
    QStringList mailOptions; // the parameters after MAIL FROM ("SIZE=1234")
    QString login;           // the user name the session logged in with; empty without AUTH
    bool tls = false;        // whether the session was encrypted
    qint64 size = 0;         // the message's length in bytes
    QByteArray data;         // the message as received (after the SMTP transparency rule)
};

// A message as Python's e-mail parser reads it (tests/peers/parse_message.py): an
// independent decoder for checking what our MIME builder writes.
struct ParsedMimePart {
    QString contentType;      // "text/plain"
    QString charset;          // "iso-8859-1"; empty when none
    QString disposition;      // "inline", "attachment"; empty when none
    QString fileName;         // decoded (RFC 2231 / encoded-word); empty when none
    QString name;             // the media type's name parameter, decoded; empty when none
    QString transferEncoding; // "base64", "quoted-printable"
    QByteArray content;       // the decoded bytes of the part
};
struct ParsedMessage {
    QList<QPair<QString, QString>> headers; // in order, values decoded
    QString contentType;                    // "multipart/mixed"
    bool multipart = false;
    // The parts of a multipart; a message that is not multipart is its own one part.
    QList<ParsedMimePart> parts;
    QStringList defects; // what the parser found wrong; empty for a sound message
    // The decoded value of the first header of that name (case ignored); empty if none.
    QString header(const QString& name) const;
    // Every header name, as written.
    QStringList headerNames() const;
};

class SmtpPeer {
public:
    explicit SmtpPeer(SmtpPeerOptions options = {});
    ~SmtpPeer(); // stops the server
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    // Starts the server and waits until it listens (at most 15 s). False on failure, with
    // the reason (and the script's error output) in errorText().
    bool start();
    // Stops the server; harmless when it is not running.
    void stop();

    quint16 port() const { return process_.port(); }
    QString errorText() const { return error_; }
    // The folder where messages are stored (one .json file per message).
    QString folder() const;
    // The messages received so far, in the order they arrived.
    QList<SmtpPeerMessage> messages() const;

    // Parses a message with Python's e-mail package. Throws std::runtime_error when the
    // parser cannot be run.
    static ParsedMessage parse(const QByteArray& message);

private:
    SmtpPeerOptions options_;
    QTemporaryDir dir_;
    PeerProcess process_;
    QString error_;
};

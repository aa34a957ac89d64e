#pragma once

#include "platform/net/smtp_reply.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QSslSocket;

// An SMTP client session with blocking calls, for a worker thread without an event loop.
//
// Order of use (one message per session; the caller owns the object):
//   1. the settings: setHost, setPort, setUserName, setPassword, setTlsFromStart,
//      setStartTls, setTimeout (all optional but host and port);
//   2. login()                  connect, greeting, EHLO (HELO), STARTTLS, AUTH;
//   3. mailFrom(sender, size)   MAIL FROM;
//   4. mailTo(recipient)        RCPT TO, once per recipient of this message;
//   5. mailData(message)        DATA, the message (streamed in blocks), the closing period;
//   6. logout()                 QUIT and close.
// login() may be called again at any time (after logout() or a failure): it drops the old
// connection first and starts over, so one object serves several attempts with other
// settings. close() drops the connection without QUIT; the destructor does the same.
//
// Errors: each step returns true on success and false on failure; it never throws. After
// every step, successful or not, the server's last reply of that step is readable:
// resultCode(), fullResult() (every line of the reply followed by CR LF), enhancedCode()
// and enhancedCodeDescription(). A failure that is local (no connection, time-out, TLS
// handshake, a closed connection, an argument with a line break, a message that cannot
// be read) says why in localError(); the server's reply and the local text are kept
// apart. A command that gets no reply leaves no reply (code 0, empty text); within
// mailData the reply to DATA (354) stays the last reply until the server sends another,
// so a connection lost while the message goes out and one lost while its end is
// awaited both leave that 354. login() clears the reply of any earlier session before it
// starts. An error text for the user is built from them as: step prefix +
// enhancedCodeDescription() + CR LF + fullResult(); with no reply to show that is the
// prefix + "???-Other undefined Status" + CR LF.
//
// Time-out: every line of a server reply, the connection, the TLS handshake and every
// block written are waited for at most timeout() milliseconds (5000 by default); the
// reply to the end of the message, which servers give only once they have checked the
// message, is waited for at most dataEndTimeout() (10 minutes by default, as RFC 5321
// advises).
//
// Reply lines are UTF-8, or Windows-1252 when they are not valid UTF-8 (SmtpReply).
//
// Certificates are not verified (see login() in the .cpp for why).
// The object and its socket belong to the thread that calls login(); use it from that
// thread only.
class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // --- settings (read at the next login()) -------------------------------------------
    void setHost(const QString& host);
    void setPort(quint16 port);
    // User name and password for AUTH. AUTH is tried when the server offers it and either
    // of the two is not empty.
    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    // TLS from the start of the connection (implicit TLS). A session on TLS from the start
    // never sends STARTTLS.
    void setTlsFromStart(bool on);
    // Upgrade a plain connection with STARTTLS when the server's EHLO reply offers it.
    void setStartTls(bool on);
    // The longest wait for each line of a reply (and for connect, handshake, each write), ms.
    void setTimeout(int milliseconds);
    int timeout() const { return timeoutMs_; }
    // The longest wait for the reply to the end of the message, ms.
    void setDataEndTimeout(int milliseconds);
    int dataEndTimeout() const { return dataEndTimeoutMs_; }
    // Keeps a transcript of the traffic ("C: ..." / "S: ..." lines, CR LF ends). Off by
    // default: it holds the password (AUTH lines) and the whole message.
    void setTranscriptEnabled(bool on);
    QByteArray transcript() const { return transcript_; }

    // --- steps -------------------------------------------------------------------------
    // Connects (plain, or TLS from the start), reads the 220 greeting, sends EHLO and,
    // when it is refused, HELO; with setStartTls and STARTTLS offered: STARTTLS, the TLS
    // handshake and EHLO again. Then, when the server offers AUTH and a user name or a
    // password is set, authenticates with the first mechanism offered in the order
    // CRAM-MD5, PLAIN, LOGIN. A refused AUTH does not fail the login (authenticated()
    // tells); the steps after it show the refusal.
    // False when the connection, greeting, EHLO/HELO, STARTTLS or TLS handshake failed;
    // the connection is then closed.
    bool login();
    // MAIL FROM:<sender>; " SIZE=n" is added when the server offered SIZE and size > 0
    // (size: the message's length in bytes). False unless the reply is 250.
    bool mailFrom(const QString& sender, qint64 size = 0);
    // RCPT TO:<recipient>. False unless the reply is 250 or 251.
    bool mailTo(const QString& recipient);
    // DATA, then the message and the closing "." line. Line ends are made CR LF (a lone
    // CR or LF counts as a line end); a line that starts with "." gets one more in front.
    // False unless DATA got 354 and the end got 250.
    bool mailData(const QByteArray& message);
    // The same with the message read from a device in large blocks, prepared and written
    // block by block, so that the whole message is never in memory; a read of 0 bytes
    // ends the message (a file or a buffer at its end). When the device fails
    // (read() gives -1) the connection is dropped without the closing "." line, so the
    // server never takes the incomplete message; localError() then holds the device's
    // errorString().
    bool mailData(QIODevice& message);
    // QUIT, then closes the connection. False unless the reply is 221.
    bool logout();
    // Drops the connection without QUIT. Harmless when there is none.
    void close();

    // --- state after a step --------------------------------------------------------------
    bool isConnected() const;
    // True when the connection is encrypted (TLS from the start or after STARTTLS).
    bool isEncrypted() const;
    // True when the last login() authenticated; authMechanism() names the mechanism used
    // ("CRAM-MD5", "PLAIN", "LOGIN"), or is empty when AUTH was not tried.
    bool authenticated() const { return authenticated_; }
    QString authMechanism() const { return authMechanism_; }
    // The extension keywords of the last EHLO reply, upper case ("SIZE", "STARTTLS", ...).
    QStringList extensions() const { return extensions_; }

    // The three-digit code of the last reply; 0 when no whole reply was read.
    int resultCode() const { return reply_.code(); }
    // Every line of the last reply, each followed by CR LF; empty when none was read.
    QString fullResult() const { return reply_.text(); }
    SmtpEnhancedCode enhancedCode() const { return reply_.enhancedCode(); }
    // The description of enhancedCode(), see describeEnhancedCode().
    QString enhancedCodeDescription() const { return describeEnhancedCode(enhancedCode()); }
    // Why the last step failed on our side ("Connection refused", "Time-out ..."); empty
    // when the last step failed because of the server's reply, or succeeded.
    QString localError() const { return localError_; }

private:
    bool connectToServer();
    bool hello();
    bool startTls();
    void authenticate();
    bool authCramMd5();
    bool authPlain();
    bool authLogin();
    bool sendLine(const QByteArray& line);
    // Hands bytes to the socket and waits while more than `backlog` bytes are not yet
    // written (0: until all are written).
    bool write(const QByteArray& bytes, qint64 backlog = 0);
    // Reads one reply, waiting at most `lineTimeoutMs` for each of its lines. The last
    // reply is replaced once the first line of this one has arrived.
    bool readReply(int lineTimeoutMs);
    bool readReply() { return readReply(timeoutMs_); }
    bool command(const QByteArray& line, int expected);
    // The last reply's code, text and enhanced code are gone (a new command starts).
    void forgetReply();
    // forgetReply, and our own last error too.
    void clearReply();
    void fail(const QString& text);
    void note(const QByteArray& line);

    std::unique_ptr<QSslSocket> socket_;
    QString host_;
    quint16 port_ = 25;
    QString userName_;
    QString password_;
    bool tlsFromStart_ = false;
    bool startTls_ = false;
    int timeoutMs_ = 5000;
    int dataEndTimeoutMs_ = 10 * 60 * 1000;
    bool transcriptEnabled_ = false;
    QByteArray transcript_;

    QStringList extensions_;
    QStringList authMechanisms_;
    bool authenticated_ = false;
    QString authMechanism_;
    SmtpReply reply_;
    QString localError_;
};

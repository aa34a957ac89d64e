// SmtpClient against a real SMTP server (tests/peers/smtp_server.py) on 127.0.0.1.
#include "platform/net/mime_message.h"
#include "platform/net/mime_message_reader.h"
#include "platform/net/smtp_client.h"
#include "support/qstring_printer.h"
#include "support/smtp_peer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString sender = u"loja@vendas.test"_s;
const QString password = u"s3nh@"_s;

void pointAt(SmtpClient& client, const SmtpPeer& peer) {
    client.setHost(u"127.0.0.1"_s);
    client.setPort(peer.port());
}

// login, MAIL FROM, one RCPT TO per recipient, DATA, QUIT; stops at the first failure.
bool send(SmtpClient& client, const QStringList& recipients, const QByteArray& data) {
    if (!client.login() || !client.mailFrom(sender, data.size())) {
        return false;
    }
    for (const QString& recipient : recipients) {
        if (!client.mailTo(recipient)) {
            return false;
        }
    }
    return client.mailData(data) && client.logout();
}

QByteArray sampleBytes() {
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += static_cast<char>((i * 7 + i / 256) % 256);
    }
    return bytes;
}

} // namespace

// The whole path: our MIME message goes through SMTP and arrives byte for byte; Python's
// parser reads back headers, body lines and the attachment.
TEST(SmtpClient, PlainSessionDeliversTheMessageByteForByte) {
    SmtpPeer peer({.sizeLimit = 10'000'000});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();

    const QString body =
        u"Prezado cliente,\r\n.\r\n..dois pontos\n.fim\rlinha com espaço  \r\núltima"_s;
    const QByteArray attachment = sampleBytes();
    MimeMessage message;
    message.setFrom(sender);
    message.addTo(u"ana@cliente.test"_s);
    message.addCc(u"contador@escritorio.test"_s);
    message.addCc(u"gerente@vendas.test"_s);
    message.setSubject(u"Orçamento nº 12"_s);
    message.setBodyText(body);
    message.addAttachment(u"C:\\dados\\orcamento.pdf"_s, attachment);
    const QByteArray data = message.encode();

    SmtpClient client;
    pointAt(client, peer);
    ASSERT_TRUE(client.login()) << client.localError().toStdString();
    // A multi-line reply is read whole: the EHLO reply with its extensions.
    EXPECT_TRUE(client.fullResult().startsWith(u"250-peer.test\r\n"_s));
    EXPECT_TRUE(client.fullResult().endsWith(u"250 HELP\r\n"_s));
    EXPECT_TRUE(client.extensions().contains(u"SIZE"_s));
    EXPECT_FALSE(client.authenticated());
    ASSERT_TRUE(client.mailFrom(sender, data.size()));
    EXPECT_EQ(client.fullResult(), u"250 OK\r\n"_s);
    ASSERT_TRUE(client.mailTo(u"ana@cliente.test"_s));
    ASSERT_TRUE(client.mailTo(u"contador@escritorio.test"_s));
    ASSERT_TRUE(client.mailTo(u"gerente@vendas.test"_s));
    ASSERT_TRUE(client.mailTo(u"oculto@copia.test"_s)); // a blind copy: envelope only
    ASSERT_TRUE(client.mailData(data)) << client.fullResult().toStdString();
    EXPECT_EQ(client.resultCode(), 250);
    EXPECT_EQ(client.enhancedCode(), (SmtpEnhancedCode{2, 0, 0}));
    ASSERT_TRUE(client.logout());
    EXPECT_EQ(client.resultCode(), 221);
    EXPECT_FALSE(client.isConnected());

    const auto received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].mailFrom, sender);
    EXPECT_EQ(received[0].rcptTos,
              (QStringList{u"ana@cliente.test"_s, u"contador@escritorio.test"_s,
                           u"gerente@vendas.test"_s, u"oculto@copia.test"_s}));
    EXPECT_EQ(received[0].mailOptions, QStringList{u"SIZE=%1"_s.arg(data.size())});
    EXPECT_FALSE(received[0].tls);
    EXPECT_EQ(received[0].data, data); // the transparency rule undone by the server
    EXPECT_FALSE(received[0].data.contains("oculto@copia.test"));

    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    EXPECT_EQ(parsed.contentType, u"multipart/mixed"_s);
    EXPECT_EQ(parsed.header(u"To"_s), u"ana@cliente.test"_s);
    EXPECT_EQ(parsed.header(u"CC"_s), u"contador@escritorio.test, gerente@vendas.test"_s);
    EXPECT_EQ(parsed.header(u"From"_s), sender);
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Orçamento nº 12"_s);
    EXPECT_EQ(parsed.header(u"MIME-Version"_s), u"1.0"_s);
    EXPECT_FALSE(parsed.header(u"Message-ID"_s).isEmpty());
    EXPECT_FALSE(parsed.headerNames().contains(u"Bcc"_s, Qt::CaseInsensitive));
    ASSERT_EQ(parsed.parts.size(), 2);
    EXPECT_EQ(parsed.parts[0].contentType, u"text/plain"_s);
    EXPECT_EQ(parsed.parts[0].charset, u"iso-8859-1"_s);
    EXPECT_EQ(parsed.parts[0].disposition, u"inline"_s);
    EXPECT_EQ(parsed.parts[0].transferEncoding, u"quoted-printable"_s);
    // Every line end became CR LF; the lone "." line arrives as a lone ".".
    EXPECT_EQ(QString::fromLatin1(parsed.parts[0].content),
              u"Prezado cliente,\r\n.\r\n..dois pontos\r\n.fim\r\nlinha com espaço  \r\núltima"_s);
    EXPECT_EQ(parsed.parts[1].contentType, u"application/pdf"_s);
    EXPECT_EQ(parsed.parts[1].disposition, u"attachment"_s);
    EXPECT_EQ(parsed.parts[1].fileName, u"orcamento.pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, attachment);
}

// DATA makes every line end CR LF and doubles a leading "."; the server undoes the
// doubling, so what it stores is the text with CR LF ends.
TEST(SmtpClient, DataLineEndsAndTransparency) {
    struct Case {
        QByteArray sent;
        QByteArray stored;
    };
    const Case cases[] = {
        {".", ".\r\n"},
        {"a\n.\n..b\rc", "a\r\n.\r\n..b\r\nc\r\n"},
        {"x\r\n.\r\n", "x\r\n.\r\n"},
        {"\r\n\r\n.", "\r\n\r\n.\r\n"},
        {"a.\r\n. b", "a.\r\n. b\r\n"},
    };
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    for (const Case& c : cases) {
        SmtpClient client;
        pointAt(client, peer);
        ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, c.sent)) << c.sent.toStdString();
    }
    const auto received = peer.messages();
    ASSERT_EQ(received.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(received[i].data, cases[i].stored) << cases[i].sent.toStdString();
    }
}

// STARTTLS when offered and asked for, run on a worker thread without an event loop as
// the sender does; not asked for, the session stays plain.
TEST(SmtpClient, StartTlsUpgradesThePlainConnection) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS library";
    }
    SmtpPeer peer({.startTls = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();

    bool sent = false;
    bool encrypted = false;
    QStringList extensions;
    std::thread worker([&] {
        SmtpClient client;
        pointAt(client, peer);
        client.setStartTls(true);
        sent = client.login();
        encrypted = client.isEncrypted();
        extensions = client.extensions();
        sent = sent && client.mailFrom(sender) && client.mailTo(u"ana@cliente.test"_s) &&
               client.mailData("Subject: seguro\r\n\r\ntexto\r\n") && client.logout();
    });
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(encrypted);
    EXPECT_FALSE(extensions.contains(u"STARTTLS"_s)); // EHLO again after TLS

    SmtpClient plain;
    pointAt(plain, peer);
    ASSERT_TRUE(send(plain, {u"ana@cliente.test"_s}, "Subject: aberto\r\n\r\ntexto\r\n"));

    const auto received = peer.messages();
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].tls);
    EXPECT_FALSE(received[1].tls);
}

// TLS from the start: works against a TLS-only server; against a plain server the
// handshake fails at once; a plain client gets no greeting from a TLS-only server.
TEST(SmtpClient, TlsFromTheStart) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS library";
    }
    SmtpPeer tlsPeer({.tlsOnly = true});
    ASSERT_TRUE(tlsPeer.start()) << tlsPeer.errorText().toStdString();
    SmtpPeer plainPeer;
    ASSERT_TRUE(plainPeer.start()) << plainPeer.errorText().toStdString();

    SmtpClient client;
    pointAt(client, tlsPeer);
    client.setTlsFromStart(true);
    client.setStartTls(true); // never sent on TLS from the start
    // A large message: written in many chunks through the TLS layer.
    QByteArray large = "Subject: tls\r\n\r\n";
    for (int i = 0; i < 40000; ++i) {
        large += "linha " + QByteArray::number(i) + " .......................................\r\n";
    }
    ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, large)) << client.localError().toStdString();
    ASSERT_EQ(tlsPeer.messages().size(), 1);
    EXPECT_TRUE(tlsPeer.messages()[0].tls);
    EXPECT_EQ(tlsPeer.messages()[0].data, large);

    QElapsedTimer clock;
    clock.start();
    SmtpClient onPlain;
    pointAt(onPlain, plainPeer);
    onPlain.setTlsFromStart(true);
    EXPECT_FALSE(onPlain.login());
    EXPECT_FALSE(onPlain.localError().isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);

    SmtpClient plainOnTls;
    pointAt(plainOnTls, tlsPeer);
    plainOnTls.setTimeout(500);
    EXPECT_FALSE(plainOnTls.login());
    EXPECT_EQ(plainOnTls.resultCode(), 0);
    EXPECT_FALSE(plainOnTls.isConnected());
}

// Each mechanism alone, and the preference CRAM-MD5, PLAIN, LOGIN when several are
// offered. The server requires AUTH, so the delivery proves the login.
TEST(SmtpClient, AuthenticatesWithTheBestMechanismOffered) {
    struct Case {
        QStringList offered;
        QString used;
    };
    const Case cases[] = {
        {{u"CRAM-MD5"_s}, u"CRAM-MD5"_s},
        {{u"PLAIN"_s}, u"PLAIN"_s},
        {{u"LOGIN"_s}, u"LOGIN"_s},
        {{u"LOGIN"_s, u"PLAIN"_s, u"CRAM-MD5"_s}, u"CRAM-MD5"_s},
        {{u"LOGIN"_s, u"PLAIN"_s}, u"PLAIN"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.join(u' ').toStdString());
        SmtpPeer peer({.authMechanisms = c.offered, .users = {sender + u':' + password}});
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        SmtpClient client;
        pointAt(client, peer);
        client.setUserName(sender);
        client.setPassword(password);
        ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"))
            << client.fullResult().toStdString();
        EXPECT_TRUE(client.authenticated());
        EXPECT_EQ(client.authMechanism(), c.used);
        ASSERT_EQ(peer.messages().size(), 1);
        EXPECT_EQ(peer.messages()[0].login, sender);
    }
}

// A refused AUTH does not fail the login; MAIL FROM then shows the refusal, with the
// reply text and the enhanced code kept. Without credentials AUTH is not tried.
TEST(SmtpClient, RefusedAuthShowsInTheNextStep) {
    SmtpPeer peer({.authMechanisms = {u"PLAIN"_s}, .users = {sender + u':' + password}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();

    SmtpClient client;
    pointAt(client, peer);
    client.setUserName(sender);
    client.setPassword(u"errada"_s);
    ASSERT_TRUE(client.login());
    EXPECT_FALSE(client.authenticated());
    EXPECT_EQ(client.resultCode(), 535);
    EXPECT_FALSE(client.mailFrom(sender));
    EXPECT_EQ(client.resultCode(), 530);
    EXPECT_EQ(client.fullResult(), u"530 5.7.0 Authentication required\r\n"_s);
    EXPECT_EQ(client.enhancedCodeDescription(),
              u"Falha permanente-Outro estado de segurança, ou não definido"_s);
    EXPECT_TRUE(client.localError().isEmpty());

    SmtpClient anonymous;
    pointAt(anonymous, peer);
    ASSERT_TRUE(anonymous.login());
    EXPECT_TRUE(anonymous.authMechanism().isEmpty());
    EXPECT_FALSE(anonymous.mailFrom(sender));
    EXPECT_EQ(anonymous.resultCode(), 530);
}

// A refused RCPT TO keeps the reply and its enhanced code. The same object logs in again
// after QUIT with another user name: the server that refuses one login accepts the other.
TEST(SmtpClient, RefusedRecipientAndSecondLogin) {
    const QString otherName = u"loja=vendas.test"_s;
    SmtpPeer peer({.authMechanisms = {u"LOGIN"_s},
                   .users = {sender + u':' + password, otherName + u':' + password},
                   .refuseRecipientsForLogin = sender,
                   .refuseRecipient = u"ninguem@cliente.test"_s});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();

    SmtpClient client;
    pointAt(client, peer);
    client.setUserName(otherName);
    client.setPassword(password);
    ASSERT_TRUE(client.login());
    ASSERT_TRUE(client.mailFrom(sender));
    EXPECT_FALSE(client.mailTo(u"ninguem@cliente.test"_s));
    EXPECT_EQ(client.resultCode(), 550);
    EXPECT_EQ(client.fullResult(),
              u"550 5.1.1 <ninguem@cliente.test>: Recipient address rejected: User unknown\r\n"_s);
    EXPECT_EQ(client.enhancedCode(), (SmtpEnhancedCode{5, 1, 1}));
    EXPECT_EQ(client.enhancedCodeDescription(),
              u"Falha permanente-Endereço da caixa postal de destino inválido"_s);
    client.close();

    client.setUserName(sender);
    ASSERT_TRUE(client.login());
    ASSERT_TRUE(client.mailFrom(sender));
    EXPECT_FALSE(client.mailTo(u"ana@cliente.test"_s));
    EXPECT_EQ(client.enhancedCodeDescription(),
              u"Falha permanente-Entrega não autorizada, mensagem recusada"_s);
    client.logout();

    client.setUserName(otherName);
    ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"));
    ASSERT_EQ(peer.messages().size(), 1);
    EXPECT_EQ(peer.messages()[0].login, otherName);
}

TEST(SmtpClient, RefusedDataKeepsTheReply) {
    SmtpPeer peer({.refuseData = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    ASSERT_TRUE(client.login());
    ASSERT_TRUE(client.mailFrom(sender));
    ASSERT_TRUE(client.mailTo(u"ana@cliente.test"_s));
    EXPECT_FALSE(client.mailData("Subject: a\r\n\r\nb\r\n"));
    EXPECT_EQ(client.resultCode(), 554);
    EXPECT_EQ(client.fullResult(), u"554 5.6.0 Message refused\r\n"_s);
    EXPECT_EQ(client.enhancedCodeDescription(),
              u"Falha permanente-Outro erro de mídia, ou não definido"_s);
    EXPECT_TRUE(peer.messages().isEmpty());
}

// A server that refuses EHLO is greeted with HELO and offers no extension.
TEST(SmtpClient, FallsBackToHelo) {
    SmtpPeer peer({.refuseEhlo = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    client.setStartTls(true);
    client.setUserName(sender);
    ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"));
    EXPECT_TRUE(client.extensions().isEmpty());
    EXPECT_FALSE(client.authenticated());
    EXPECT_EQ(peer.messages().size(), 1);
}

// An address with a line break would smuggle a command of its own; it is refused
// locally and the session goes on.
TEST(SmtpClient, RefusesArgumentsWithLineBreaks) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    ASSERT_TRUE(client.login());
    EXPECT_FALSE(client.mailFrom(sender + u">\r\nRSET\r\nMAIL FROM:<x@y.test"_s));
    EXPECT_FALSE(client.localError().isEmpty());
    EXPECT_EQ(client.resultCode(), 0);
    ASSERT_TRUE(client.mailFrom(sender));
    EXPECT_FALSE(client.mailTo(u"ana@cliente.test>\r\nRCPT TO:<intruso@fora.test"_s));
    ASSERT_TRUE(client.mailTo(u"ana@cliente.test"_s));
    ASSERT_TRUE(client.mailData("Subject: a\r\n\r\nb\r\n"));
    ASSERT_EQ(peer.messages().size(), 1);
    EXPECT_EQ(peer.messages()[0].rcptTos, QStringList{u"ana@cliente.test"_s});
    EXPECT_EQ(peer.messages()[0].mailFrom, sender);
}

TEST(SmtpClient, NothingListeningFailsAtOnce) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    SmtpClient client;
    client.setHost(u"127.0.0.1"_s);
    client.setPort(port);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.login());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(client.localError().isEmpty());
    EXPECT_EQ(client.resultCode(), 0);
    EXPECT_TRUE(client.fullResult().isEmpty());
    EXPECT_EQ(client.enhancedCodeDescription(), u"?\?\?-Outro estado não definido"_s);
}

// A server that greets and then stays silent: the EHLO reply is waited for once, for
// the time-out (5000 ms by default, shortened here), not longer.
TEST(SmtpClient, SilentServerTimesOutAfterOneLineWait) {
    SmtpPeer peer({.silentAfterGreeting = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    EXPECT_EQ(client.timeout(), 5000);
    client.setTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.login());
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 950);
    EXPECT_LT(elapsed, 2500);
    EXPECT_FALSE(client.localError().isEmpty());
    EXPECT_FALSE(client.isConnected());
    std::printf("silent server: login gave up after %lld ms\n", static_cast<long long>(elapsed));
}

// A TLS handshake that never completes is given up after the time-out, on TLS from the
// start (a listener that never answers) and after STARTTLS alike.
TEST(SmtpClient, StalledTlsHandshakeTimesOut) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS library";
    }
    QTcpServer mute; // connections wait in its backlog, never read
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    SmtpPeer stalled({.stallTlsHandshake = true});
    ASSERT_TRUE(stalled.start()) << stalled.errorText().toStdString();

    struct Case {
        const char* name;
        quint16 port;
        bool tlsFromStart;
        int lastCode; // the last reply read before the handshake
    };
    const Case cases[] = {
        {"TLS from the start", mute.serverPort(), true, 0},
        {"STARTTLS", stalled.port(), false, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpClient client;
        client.setHost(u"127.0.0.1"_s);
        client.setPort(c.port);
        client.setTlsFromStart(c.tlsFromStart);
        client.setStartTls(true);
        client.setTimeout(1000);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(client.login());
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(client.resultCode(), c.lastCode);
        EXPECT_FALSE(client.localError().isEmpty());
        EXPECT_FALSE(client.isConnected());
    }
}

// The time-out is per line: a reply whose lines come slowly, each within the time-out,
// is read whole even when the reply as a whole takes longer.
TEST(SmtpClient, TimeOutCountsPerLine) {
    SmtpPeer peer({.ehloLineDelayMs = 400});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    client.setTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(client.login()) << client.localError().toStdString();
    EXPECT_GT(clock.elapsed(), 1000); // three or more lines of 400 ms each
    EXPECT_TRUE(client.fullResult().endsWith(u"250 HELP\r\n"_s));
}

// The transcript is kept only when asked for: it holds the credentials.
TEST(SmtpClient, TranscriptOnlyWhenAsked) {
    SmtpPeer peer({.authMechanisms = {u"PLAIN"_s}, .users = {sender + u':' + password}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    for (const bool on : {false, true}) {
        SmtpClient client;
        pointAt(client, peer);
        client.setUserName(sender);
        client.setPassword(password);
        client.setTranscriptEnabled(on);
        ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"));
        if (on) {
            EXPECT_TRUE(client.transcript().contains("C: MAIL FROM:<loja@vendas.test>"));
            EXPECT_TRUE(client.transcript().contains("S: 221"));
        } else {
            EXPECT_TRUE(client.transcript().isEmpty());
        }
    }
}

// The end of the message is answered only once the server has checked it: that reply is
// awaited up to its own time-out, while every other reply keeps the line time-out.
TEST(SmtpClient, TheEndOfTheMessageHasItsOwnTimeOut) {
    SmtpPeer peer({.dataReplyDelayMs = 1500});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    client.setTimeout(1000);
    EXPECT_EQ(client.dataEndTimeout(), 10 * 60 * 1000);
    ASSERT_TRUE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"))
        << client.localError().toStdString();
    EXPECT_EQ(peer.messages().size(), 1);

    // Given up after its own time-out, the reply to DATA stays the last reply.
    SmtpClient impatient;
    pointAt(impatient, peer);
    impatient.setDataEndTimeout(500);
    ASSERT_TRUE(impatient.login() && impatient.mailFrom(sender) &&
                impatient.mailTo(u"ana@cliente.test"_s));
    EXPECT_FALSE(impatient.mailData("Subject: a\r\n\r\nb\r\n"));
    EXPECT_TRUE(impatient.localError().startsWith(u"Tempo esgotado"_s))
        << impatient.localError().toStdString();
    EXPECT_EQ(impatient.fullResult(), u"354 End data with <CR><LF>.<CR><LF>\r\n"_s);
}

// A connection lost in the middle of the message and one lost after its end leave the
// same last reply: the server's 354, the last thing it said in that step. The server
// keeps nothing.
TEST(SmtpClient, ConnectionLostDuringOrAfterTheMessage) {
    QByteArray large = "Subject: grande\r\n\r\n";
    while (large.size() < 8 * 1024 * 1024) {
        large += "linha de texto para encher a mensagem ......................................\r\n";
    }
    const QPair<SmtpPeerOptions::DropData, QByteArray> cases[] = {
        {SmtpPeerOptions::DropData::During, large},
        {SmtpPeerOptions::DropData::After, "Subject: a\r\n\r\nb\r\n"},
    };
    for (const auto& [drop, message] : cases) {
        SCOPED_TRACE(drop == SmtpPeerOptions::DropData::During ? "during" : "after");
        SmtpPeer peer({.dropData = drop});
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        SmtpClient client;
        pointAt(client, peer);
        ASSERT_TRUE(client.login() && client.mailFrom(sender) &&
                    client.mailTo(u"ana@cliente.test"_s));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(client.mailData(message));
        EXPECT_LT(clock.elapsed(), 3000); // noticed at once, not after a time-out
        EXPECT_EQ(client.fullResult(), u"354 End data with <CR><LF>.<CR><LF>\r\n"_s);
        EXPECT_EQ(client.enhancedCodeDescription(), u"?\?\?-Outro estado não definido"_s);
        EXPECT_FALSE(client.localError().isEmpty());
        EXPECT_TRUE(peer.messages().isEmpty());
    }
}

// A server that answers in Latin-1: its reply reads as written.
TEST(SmtpClient, ReplyInLatin1IsReadable) {
    SmtpPeer peer({.refuseData = true,
                   .refusalText = u"554 5.6.0 Mensagem não aceita: anexo proibido"_s,
                   .refusalCharset = u"latin-1"_s});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    SmtpClient client;
    pointAt(client, peer);
    EXPECT_FALSE(send(client, {u"ana@cliente.test"_s}, "Subject: a\r\n\r\nb\r\n"));
    EXPECT_EQ(client.fullResult(), u"554 5.6.0 Mensagem não aceita: anexo proibido\r\n"_s);
}

// A message that cannot be read to its end is never ended: the connection is dropped
// without the closing line, so the server keeps nothing, and the reason is told.
TEST(SmtpClient, MessageThatCannotBeReadIsNotEnded) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"anexo.pdf"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
    }
    MimeMessage message;
    message.setFrom(sender);
    message.addTo(u"ana@cliente.test"_s);
    message.setBodyText(u"segue o anexo"_s);
    message.addAttachmentFile(path);
    QFile::remove(path);
    const auto reader = message.open();

    SmtpClient client;
    pointAt(client, peer);
    ASSERT_TRUE(client.login() && client.mailFrom(sender) && client.mailTo(u"ana@cliente.test"_s));
    EXPECT_FALSE(client.mailData(*reader));
    EXPECT_TRUE(client.localError().contains(path)) << client.localError().toStdString();
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(peer.messages().isEmpty());
}

// The e-mail thread against a real SMTP server (tests/peers/smtp_server.py) on 127.0.0.1:
// what arrives, what "RET.TXT" and the form receive, the login cascade and its time limits.
#include "platform/system/folders.h"
#include "sending/email_form_fields.h"
#include "sending/email_thread.h"
#include "support/qstring_printer.h"
#include "support/run_folders.h"
#include "support/smtp_peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString sender = u"loja@vendas.test"_s;
const QString password = u"s3nh4"_s;
const QString okLine = u"OK: Email enviado com sucesso.\r\n"_s;

// The form a send reports to: it only records that it was closed, and whether that
// happened on the main thread (the only one that may touch a window).
class FakeForm : public QObject {
    Q_OBJECT
public:
    std::atomic<int> closes = 0;
    std::atomic<int> closesOffMainThread = 0;
    Q_INVOKABLE bool close() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++closesOffMainThread;
        }
        ++closes;
        return true;
    }
};

// The e-mail form as the thread sees it.
class FakeEmailForm : public FakeForm, public EmailFormFields {
    Q_OBJECT
};

// A send that the test peers accept, but for its port.
struct Send : EmailRequest {
    Send() {
        pTO = u"ana@cliente.test"_s;
        pSENHA = password;
        pFROM = sender;
        pTITULO = u"Orçamento"_s;
        pCORPO = u"Prezada Ana|segue o orçamento."_s;
        pSMTP = u"127.0.0.1"_s;
        pSSL = u"0"_s;
        pConfiLeitura = u"N"_s;
    }
};

struct Outcome {
    bool closedOnce = false;
    QString ret; // "RET.TXT" decoded, line ends kept; empty when not written
    qint64 elapsedMs = 0;
};

class EmailThread : public ::testing::Test {
protected:
    QString ret() const {
        QFile file(bin_.file(u"RET.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // Runs one send to its end step and waits until the thread object is gone.
    Outcome run(const Send& s, FakeForm& form, int lineTimeoutMs = TEmail::timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        QPointer<TEmail> thread = new TEmail(s, &form);
        thread->setLineTimeoutMs(lineTimeoutMs);
        thread->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.closes > 0; }, 90000));
        Outcome outcome;
        outcome.elapsedMs = clock.elapsed();
        EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000))
            << "the thread did not free itself";
        outcome.closedOnce = form.closes == 1;
        EXPECT_EQ(form.closesOffMainThread.load(), 0) << "the end step ran off the main thread";
        outcome.ret = ret();
        return outcome;
    }
    Outcome run(const Send& s) {
        FakeForm form;
        return run(s, form);
    }

    QString portOf(const SmtpPeer& peer) const { return QString::number(peer.port()); }

    RunFolders folders_;
    const TempFolder& bin_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
};

} // namespace

// Body lines, copies in the header and the envelope, attachments byte for byte with a
// missing one left out, read receipts; the plain server without STARTTLS takes the
// first attempt as it is.
TEST_F(EmailThread, DeliversBodyCopiesAndAttachments) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n\x00\x01\xff binary");
    work_.write(u"anexos/orcamento.pdf"_s, pdf);
    work_.write(u"anexos/itens.csv"_s, "1;2\r\n");

    Send s;
    s.pPORTA = portOf(peer);
    s.pCC = u"contador@escritorio.test| gerente@vendas.test "_s;
    s.pCORPO = u"Prezada Ana|.|segue o orçamento."_s;
    s.pANEXO = u"anexos\\orcamento.pdf|anexos/falta.txt|anexos/itens.csv"_s;
    s.pConfiLeitura = u"s"_s;
    const Outcome outcome = run(s);

    EXPECT_TRUE(outcome.closedOnce);
    EXPECT_EQ(outcome.ret, okLine);
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_FALSE(received[0].tls);
    EXPECT_EQ(received[0].mailFrom, sender);
    EXPECT_EQ(received[0].rcptTos,
              (QStringList{u"ana@cliente.test"_s, u"contador@escritorio.test"_s,
                           u"gerente@vendas.test"_s}));
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    EXPECT_TRUE(parsed.defects.isEmpty());
    EXPECT_EQ(parsed.contentType, u"multipart/mixed"_s);
    EXPECT_EQ(parsed.header(u"To"_s), u"ana@cliente.test"_s);
    EXPECT_EQ(parsed.header(u"CC"_s), u"contador@escritorio.test, gerente@vendas.test"_s);
    EXPECT_EQ(parsed.header(u"From"_s), sender);
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Orçamento"_s);
    EXPECT_EQ(parsed.header(u"Disposition-Notification-To"_s), sender);
    EXPECT_EQ(parsed.header(u"Read-Receipt-To"_s), sender);
    ASSERT_EQ(parsed.parts.size(), 3);
    EXPECT_EQ(parsed.parts[0].contentType, u"text/plain"_s);
    EXPECT_EQ(parsed.parts[0].disposition, u"inline"_s);
    EXPECT_EQ(QString::fromLatin1(parsed.parts[0].content),
              u"Prezada Ana\r\n.\r\nsegue o orçamento."_s);
    EXPECT_EQ(parsed.parts[1].fileName, u"orcamento.pdf"_s);
    EXPECT_EQ(parsed.parts[1].contentType, u"application/pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, pdf);
    EXPECT_EQ(parsed.parts[2].fileName, u"itens.csv"_s);
    EXPECT_EQ(parsed.parts[2].content, QByteArray("1;2\r\n"));
}

// The read-receipt text counts only as "S" in either case, untrimmed; a body that names a
// file is that file's text (Windows-1252); an empty body adds no text part, and with no
// attachment either the message is a valid one without parts.
TEST_F(EmailThread, ReadReceiptTextAndBodyFile) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    work_.write(u"dados/corpo.txt"_s, "Ol\xe1,\r\nsegue|anexo.\r\n");

    struct Case {
        QString confirmaLeitura;
        QString corpo;
        bool receipts;
        QString body; // "-": no text part
    };
    const QList<Case> cases = {
        {u"S"_s, u"dados\\corpo.txt"_s, true, u"Olá,\r\nsegue|anexo.\r\n"_s},
        {u" S"_s, u"dados/falta.txt"_s, false, u"dados/falta.txt"_s},
        {u"N"_s, u""_s, false, u"-"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmaLeitura.toStdString());
        const qsizetype before = peer.messages().size();
        Send s;
        s.pPORTA = portOf(peer);
        s.pConfiLeitura = c.confirmaLeitura;
        s.pCORPO = c.corpo;
        EXPECT_EQ(run(s).ret, okLine);
        const QList<SmtpPeerMessage> received = peer.messages();
        ASSERT_EQ(received.size(), before + 1);
        const ParsedMessage parsed = SmtpPeer::parse(received.last().data);
        EXPECT_EQ(parsed.headerNames().contains(u"Disposition-Notification-To"_s), c.receipts);
        EXPECT_EQ(parsed.headerNames().contains(u"Read-Receipt-To"_s), c.receipts);
        EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
        if (c.body == u"-"_s) {
            // Nothing to hold in parts: a plain text message with an empty body.
            EXPECT_FALSE(parsed.multipart);
            ASSERT_EQ(parsed.parts.size(), 1);
            EXPECT_TRUE(parsed.parts[0].content.isEmpty());
        } else {
            ASSERT_EQ(parsed.parts.size(), 1);
            EXPECT_EQ(QString::fromLatin1(parsed.parts[0].content), c.body);
        }
    }
}

// Each blind copy is a complete message of its own, delivered before the main message's
// DATA, with its address as its one To entry; no message names the blind copies in a
// header, and only the main send writes its success line.
TEST_F(EmailThread, BlindCopiesAreSeparateMessagesBeforeTheMainOne) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    Send s;
    s.pPORTA = portOf(peer);
    s.pCC = u"contador@escritorio.test"_s;
    s.pBCC = u"oculto1@copia.test|oculto2@copia.test"_s;
    const Outcome outcome = run(s);

    EXPECT_EQ(outcome.ret, okLine);
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0].rcptTos, QStringList{u"oculto1@copia.test"_s});
    EXPECT_EQ(received[1].rcptTos, QStringList{u"oculto2@copia.test"_s});
    EXPECT_EQ(received[2].rcptTos,
              (QStringList{u"ana@cliente.test"_s, u"contador@escritorio.test"_s}));
    for (int i = 0; i < 3; ++i) {
        const ParsedMessage parsed = SmtpPeer::parse(received[i].data);
        EXPECT_FALSE(parsed.headerNames().contains(u"Bcc"_s, Qt::CaseInsensitive));
        EXPECT_FALSE(received[i].data.contains("oculto2") && i != 1);
        EXPECT_FALSE(received[i].data.contains("oculto1") && i != 0);
        EXPECT_EQ(parsed.header(u"To"_s), i < 2 ? received[i].rcptTos[0] : s.pTO);
        EXPECT_EQ(parsed.header(u"CC"_s).isEmpty(), i < 2);
    }
}

// A server that refuses the recipients while logged in with the sender's address takes
// them after a second login with "=" in place of "@"; the second login keeps the security
// mode that the cascade found (here TLS from the start).
TEST_F(EmailThread, SecondLoginWithEqualsSignInPlaceOfAt) {
    SmtpPeer peer({.tlsOnly = true,
                   .authMechanisms = {u"PLAIN"_s},
                   .users = {sender + u':' + password, u"loja=vendas.test:"_s + password},
                   .refuseRecipientsForLogin = sender});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    Send s;
    s.pPORTA = portOf(peer);
    EXPECT_EQ(run(s).ret, okLine);
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].login, u"loja=vendas.test"_s);
    EXPECT_TRUE(received[0].tls);
}

// The cascade's order: STARTTLS is taken on the first attempt when offered; a server that
// speaks only TLS is reached on a later attempt.
TEST_F(EmailThread, LoginCascadeFindsTheServersSecurity) {
    for (const SmtpPeerOptions& options :
         {SmtpPeerOptions{.startTls = true}, SmtpPeerOptions{.tlsOnly = true}}) {
        SmtpPeer peer(options);
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        Send s;
        s.pPORTA = portOf(peer);
        EXPECT_EQ(run(s).ret, okLine);
        const QList<SmtpPeerMessage> received = peer.messages();
        ASSERT_EQ(received.size(), 1);
        EXPECT_TRUE(received[0].tls);
    }
}

// Nothing listening: all four attempts fail at once and the send reports the login step.
TEST_F(EmailThread, NothingListeningFailsTheLoginQuickly) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString port = QString::number(probe.serverPort());
    probe.close();

    Send s;
    s.pPORTA = port;
    const Outcome outcome = run(s);
    EXPECT_TRUE(outcome.closedOnce);
    EXPECT_EQ(outcome.ret, u"ERRO: SMTP ERROR: Login:??"
                           "?-Outro estado não definido  \r\n"_s);
    EXPECT_LT(outcome.elapsedMs, TEmail::timeoutMs);
}

// A server that greets and then never answers: each plain attempt waits the line time-out
// (5000 ms unless shortened, as here) for the EHLO reply and gives up; the TLS attempts fail
// on the plain greeting at once.
TEST_F(EmailThread, SilentServerIsGivenUpAfterTheLineTimeOut) {
    EXPECT_EQ(TEmail::timeoutMs, 5000);
    SmtpPeer peer({.silentAfterGreeting = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    Send s;
    s.pPORTA = portOf(peer);
    FakeForm form;
    const int lineTimeoutMs = 1000;
    const Outcome outcome = run(s, form, lineTimeoutMs);
    EXPECT_TRUE(outcome.ret.startsWith(u"ERRO: SMTP ERROR: Login:"_s)) << outcome.ret.toStdString();
    EXPECT_GE(outcome.elapsedMs, 2 * lineTimeoutMs - 200);
    EXPECT_LT(outcome.elapsedMs, 3 * lineTimeoutMs);
}

// Refusals after the login: the step, the reply's enhanced code described, the reply (its
// line breaks as blanks in the one-line status file).
TEST_F(EmailThread, RefusedStepsReportTheServersReply) {
    struct Case {
        SmtpPeerOptions options;
        Send send;
        QString expected;
    };
    Send refusedCopy;
    refusedCopy.pCC = u"ninguem@cliente.test"_s;
    Send refusedBlindCopy;
    refusedBlindCopy.pBCC = u"ninguem@cliente.test"_s;
    const QList<Case> cases = {
        // A refused AUTH does not fail the login (no further attempt, no "Login:"): the
        // server's refusal shows at MAIL FROM.
        {{.authMechanisms = {u"PLAIN"_s}, .users = {sender + u":outra"_s}},
         {},
         u"ERRO: SMTP ERROR: MailFrom:Falha permanente-Outro estado de segurança, ou não "
         u"definido  "
         "530 5.7.0 Authentication required  \r\n"_s},
        {{.refuseData = true},
         {},
         u"ERRO: SMTP ERROR: MailData:Falha permanente-Outro erro de mídia, ou não definido  "
         "554 5.6.0 Message refused  \r\n"_s},
        {{.refuseRecipient = u"ninguem@cliente.test"_s},
         refusedCopy,
         u"ERRO: SMTP ERROR: MailToCC:Falha permanente-Endereço da caixa postal de destino "
         u"inválido  "
         "550 5.1.1 <ninguem@cliente.test>: Recipient address rejected: User unknown  \r\n"_s},
        // The blind copy's own failure is replaced by the main send's, which carries the
        // main session's last reply (the accepted recipient, without an enhanced code).
        {{.refuseRecipient = u"ninguem@cliente.test"_s},
         refusedBlindCopy,
         u"ERRO: SMTP ERROR: MailToBCC:??"
         "?-Outro estado não definido  250 OK  \r\n"_s},
    };
    for (const Case& c : cases) {
        SmtpPeer peer(c.options);
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        Send s = c.send;
        s.pPORTA = portOf(peer);
        const Outcome outcome = run(s);
        EXPECT_TRUE(outcome.closedOnce);
        EXPECT_EQ(outcome.ret, c.expected);
        EXPECT_TRUE(peer.messages().isEmpty());
    }
}

// Missing settings stop the send before any connection; they always go to "RET.TXT",
// while a port that is no number is a failure like the others (the e-mail form gets it).
TEST_F(EmailThread, SettingsTestMakesNoConnection) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString port = QString::number(listener.serverPort());
    const QString incomplete = u"ERRO: ALGUNS DADOS ESTÃO INCOMPLETOS.\r\n"_s;

    struct Case {
        const char* name;
        Send send;
        QString ret;
        QString formError;
    };
    const auto with = [&](auto change) {
        Send s;
        s.pPORTA = port;
        change(s);
        return s;
    };
    const QList<Case> cases = {
        {"password 0", with([](Send& s) { s.pSENHA = u"0"_s; }), incomplete, {}},
        {"blank password", with([](Send& s) { s.pSENHA = u" \t"_s; }), incomplete, {}},
        {"port 0", with([](Send& s) { s.pPORTA = u"0"_s; }), incomplete, {}},
        {"blank port", with([](Send& s) { s.pPORTA = u"  "_s; }), incomplete, {}},
        {"blank server", with([](Send& s) { s.pSMTP = u""_s; }), incomplete, {}},
        {"sender 0", with([](Send& s) { s.pFROM = u"0"_s; }), incomplete, {}},
        {"blank recipient", with([](Send& s) { s.pTO = u" "_s; }), incomplete, {}},
        {"port with letters",
         with([](Send& s) { s.pPORTA = u"25a"_s; }),
         {},
         u"ERRO: '25a' is not a valid integer value"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin_.file(u"RET.TXT"_s));
        FakeEmailForm form;
        const Outcome outcome = run(c.send, form);
        EXPECT_TRUE(outcome.closedOnce);
        EXPECT_EQ(outcome.ret, c.ret);
        EXPECT_EQ(form.vfErroEmail, c.formError);
        EXPECT_FALSE(form.vfEmailOk);
    }
    EXPECT_FALSE(listener.hasPendingConnections());
}

// With the e-mail form a failure goes into its field and "RET.TXT" stays untouched; a
// success sets vfEmailOk and still writes the success line. While the send runs it is
// known to be reporting to that form.
TEST_F(EmailThread, TheEmailFormGetsItsFieldsAndIsKnownBusy) {
    SmtpPeer peer({.refuseRecipient = u"ninguem@cliente.test"_s, .ehloLineDelayMs = 100});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();

    Send refused;
    refused.pPORTA = portOf(peer);
    refused.pTO = u"ninguem@cliente.test"_s;
    FakeEmailForm failed;
    EXPECT_EQ(run(refused, failed).ret, QString());
    EXPECT_FALSE(failed.vfEmailOk);
    EXPECT_EQ(failed.vfErroEmail,
              u"ERRO: SMTP ERROR: MailTo:Falha permanente-Endereço da caixa postal de destino "
              u"inválido\r\n"
              "550 5.1.1 <ninguem@cliente.test>: Recipient address rejected: User unknown\r\n"_s);

    Send good;
    good.pPORTA = portOf(peer);
    FakeEmailForm form;
    QPointer<TEmail> thread = new TEmail(good, &form);
    EXPECT_TRUE(TEmail::sendingTo(&form));
    thread->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.closes > 0; }, 30000));
    EXPECT_FALSE(TEmail::sendingTo(&form));
    EXPECT_TRUE(form.vfEmailOk);
    EXPECT_TRUE(form.vfErroEmail.isEmpty());
    EXPECT_EQ(ret(), okLine);
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
}

// A form freed while its send runs is left alone: the send ends and reports normally.
TEST_F(EmailThread, AFormFreedDuringTheSendIsNotTouched) {
    SmtpPeer peer({.ehloLineDelayMs = 100});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    auto* form = new FakeEmailForm;
    Send s;
    s.pPORTA = portOf(peer);
    QPointer<TEmail> thread = new TEmail(s, form);
    thread->start();
    delete form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 30000));
    EXPECT_EQ(ret(), okLine);
    EXPECT_EQ(peer.messages().size(), 1);
}

#include "email_thread_test.moc"

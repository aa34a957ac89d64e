// Mode EMAIL end to end: the real binary, a settings file in its working folder and the
// SMTP peer on 127.0.0.1.
#include "support/e2e_run.h"
#include "support/smtp_peer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray emailSection(const SmtpPeer& peer, const QByteArray& body = "Prezada Ana,|segue o or\xe7"
                                                                       "amento.") {
    return "[EMAIL]\r\nemailFrom=loja@vendas.test\r\nemailSenha=s3nh4\r\nemailPorta=" +
           QByteArray::number(peer.port()) +
           "\r\nemailSmtp=127.0.0.1\r\nemailTo=ana@cliente.test\r\n"
           "emailTitulo=Or\xe7"
           "amento 12\r\nemailMsg=" +
           body + "\r\n";
}

} // namespace

// The waiting line stands while the send runs, then the success line; the settings file is
// consumed, the program ends by itself, and a second start finds no file.
TEST(EmailMode, SendsReportsAndEnds) {
    SmtpPeer peer({.ehloLineDelayMs = 200});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    run.writeWorkFile(u"dados/email.ini"_s, emailSection(peer));

    run.start({u"EMAIL"_s});
    ASSERT_TRUE(run.waitUntil([&] { return !run.retLines().isEmpty(); }, 10000));
    EXPECT_EQ(run.retLines(), QStringList{u"AGUARDE ENVIANDO EMAIL..."_s});
    EXPECT_FALSE(QFile::exists(run.workFile(u"dados/email.ini"_s)));
    ASSERT_FALSE(run.keepsRunning(30000)); // ends by itself
    EXPECT_TRUE(run.endedNormally()) << run.standardError().toStdString();
    EXPECT_EQ(run.retBytes(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    EXPECT_EQ(run.journalLines(), QStringList());

    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Orçamento 12"_s);
    ASSERT_EQ(parsed.parts.size(), 1);
    EXPECT_EQ(QString::fromLatin1(parsed.parts[0].content),
              u"Prezada Ana,\r\nsegue o orçamento."_s);

    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("ERRO: ARQUIVO INI NAO ENCONTRADO.\r\n"));
    EXPECT_EQ(peer.messages().size(), 1);
}

// NOME_ARQ and ARQ1 to ARQ3 as the calling program writes them (backslashes), one file
// missing and one item empty: the other two are attached and the send succeeds.
TEST(EmailMode, AttachmentsFromTheNumberedSections) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    run.writeWorkFile(u"dav/orcamento.pdf"_s, "%PDF-1.4 orcamento");
    run.writeWorkFile(u"dav/itens.csv"_s, "1;2\r\n");
    run.writeWorkFile(u"dados/email.ini"_s, "[NOME_ARQ]\r\nnome_arq=.\\dav\\orcamento.pdf\r\n"
                                            "[ARQ1]\r\nnome_arq=.\\dav\\falta.pdf\r\n"
                                            "[ARQ2]\r\nnome_arq=\r\n"
                                            "[ARQ3]\r\nnome_arq=.\\dav\\itens.csv\r\n" +
                                                emailSection(peer));
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    ASSERT_EQ(parsed.parts.size(), 3);
    EXPECT_EQ(parsed.parts[1].fileName, u"orcamento.pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, QByteArray("%PDF-1.4 orcamento"));
    EXPECT_EQ(parsed.parts[2].fileName, u"itens.csv"_s);
    EXPECT_EQ(parsed.parts[2].content, QByteArray("1;2\r\n"));
}

// The calling program's Windows paths: a drive letter mapped through the run's WINEPREFIX
// and names in another letter case still find the body file and the attachments, which
// carry their names as the calling program wrote them.
TEST(EmailMode, WindowsPathsFindTheirFilesRegardlessOfLetterCase) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    const TempFolder drive;
    drive.write(u"Sistema/DAV/ORC1.PDF"_s, "%PDF-1.4 C");
    drive.write(u"Sistema/Corpo.txt"_s, "Texto do arquivo\r\n");
    run.mapDrive(u"C"_s, drive.path());
    run.writeWorkFile(u"Dav/Itens.CSV"_s, "1;2\r\n");
    run.writeWorkFile(u"dados/email.ini"_s, "[NOME_ARQ]\r\nnome_arq=c:\\SISTEMA\\dav\\orc1.pdf\r\n"
                                            "[ARQ1]\r\nnome_arq=.\\DAV\\itens.csv\r\n"
                                            "[ARQ2]\r\nnome_arq=D:\\Sistema\\DAV\\ORC1.PDF\r\n" +
                                                emailSection(peer, "C:\\Sistema\\CORPO.TXT"));

    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    // Drive D: is not mapped: its item is left out, as a missing file is.
    ASSERT_EQ(parsed.parts.size(), 3);
    EXPECT_EQ(parsed.parts[0].content, QByteArray("Texto do arquivo\r\n"));
    EXPECT_EQ(parsed.parts[1].fileName, u"orc1.pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, QByteArray("%PDF-1.4 C"));
    EXPECT_EQ(parsed.parts[2].fileName, u"itens.csv"_s);
    EXPECT_EQ(parsed.parts[2].content, QByteArray("1;2\r\n"));
}

// Every way the job can fail still ends the program with its status line.
TEST(EmailMode, FailuresEndTheProgramWithTheirStatusLine) {
    struct Case {
        const char* name;
        QByteArray ini; // empty: no settings file
        QByteArray ret;
    };
    const QList<Case> cases = {
        {"no settings file", {}, "ERRO: ARQUIVO INI NAO ENCONTRADO.\r\n"},
        {"no EMAIL section", "[NOME_ARQ]\r\nnome_arq=a.pdf\r\n",
         "ERRO: ALGUNS DADOS ESTAO INCOMPLETOS.\r\n"},
        {"nothing listening",
         "[EMAIL]\r\nemailFrom=a@b.test\r\nemailSenha=x\r\n"
         "emailPorta=1\r\nemailSmtp=127.0.0.1\r\nemailTo=c@d.test\r\n",
         // The reply's line breaks are blanks in the one-line status file.
         "ERRO: SMTP ERROR: Login:??"
         "?-Outro estado n\xe3o definido  \r\n"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.ret.replace("ESTAO", "EST\xc3O");
        E2eRun run;
        if (!c.ini.isEmpty()) {
            run.writeWorkFile(u"dados/email.ini"_s, c.ini);
        }
        ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
        EXPECT_EQ(run.retBytes(), c.ret);
        EXPECT_FALSE(QFile::exists(run.workFile(u"dados/email.ini"_s)));
    }
}

// A server that answers the end of the message only after it has checked it (here a
// little longer than the 5 s every other reply may take): the send waits for that reply
// and reports success, so the caller does not send the message again.
TEST(EmailMode, ALateReplyToTheEndOfTheMessageIsAwaited) {
    SmtpPeer peer({.dataReplyDelayMs = 5300});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    run.writeWorkFile(u"dados/email.ini"_s, emailSection(peer));
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    EXPECT_EQ(peer.messages().size(), 1);
}

// A connection lost while the message goes out, or after it went out and before the
// server answered: both report the last reply the server gave in that step, its 354.
TEST(EmailMode, AConnectionLostDuringOrAfterTheMessageReportsTheLastReply) {
    const QByteArray expected = "ERRO: SMTP ERROR: MailData:??"
                                "?-Outro estado n\xe3o definido  "
                                "354 End data with <CR><LF>.<CR><LF>  \r\n";
    for (const auto drop : {SmtpPeerOptions::DropData::During, SmtpPeerOptions::DropData::After}) {
        SCOPED_TRACE(drop == SmtpPeerOptions::DropData::During ? "during" : "after");
        SmtpPeer peer({.dropData = drop});
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        E2eRun run;
        // Large enough that the server closes long before the message has gone out.
        run.writeWorkFile(u"dav/grande.pdf"_s, QByteArray(8 * 1024 * 1024, 'x'));
        run.writeWorkFile(u"dados/email.ini"_s,
                          "[NOME_ARQ]\r\nnome_arq=.\\dav\\grande.pdf\r\n" + emailSection(peer));
        ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
        EXPECT_EQ(run.retBytes(), expected);
        EXPECT_TRUE(peer.messages().isEmpty());
    }
}

// A server that answers in Latin-1: its refusal reaches "RET.TXT" readable, in the
// status file's Windows-1252, on the one line (line breaks as blanks).
TEST(EmailMode, ARefusalInLatin1IsReadableInTheStatusLine) {
    SmtpPeer peer({.refuseData = true,
                   .refusalText = u"554 5.6.0 Mensagem não aceita: anexo proibido"_s,
                   .refusalCharset = u"latin-1"_s});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    run.writeWorkFile(u"dados/email.ini"_s, emailSection(peer));
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    EXPECT_EQ(run.retBytes(),
              QByteArray("ERRO: SMTP ERROR: MailData:Falha permanente-Outro erro de m\xed"
                         "dia, ou n\xe3o definido  "
                         "554 5.6.0 Mensagem n\xe3o aceita: anexo proibido  \r\n"));
}

// A server that answers with a reply of 1,000 lines: "RET.TXT" gets one line of printable
// text, cut to the status line's bound.
TEST(EmailMode, AHugeReplyIsCutToOnePrintableStatusLine) {
    QString reply;
    for (int i = 1; i < 1000; ++i) {
        reply += u"554-5.6.0 linha %1 de uma recusa muito longa\r\n"_s.arg(i);
    }
    reply += u"554 5.6.0 fim"_s;
    SmtpPeer peer({.refuseData = true, .refusalText = reply});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    run.writeWorkFile(u"dados/email.ini"_s, emailSection(peer));
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));
    const QByteArray ret = run.retBytes();
    EXPECT_EQ(ret.size(), 500 + 2);
    EXPECT_TRUE(ret.startsWith("ERRO: SMTP ERROR: MailData:")) << ret.left(80).toStdString();
    EXPECT_TRUE(ret.contains("554-5.6.0 linha 1 de uma recusa muito longa  554-5.6.0 linha 2"));
    EXPECT_TRUE(ret.endsWith("\r\n"));
    for (const char c : ret.chopped(2)) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    }
}

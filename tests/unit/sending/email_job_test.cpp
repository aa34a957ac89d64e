// The settings reader and the EMAIL job in the process, with a stand-in launcher.
#include "platform/system/folders.h"
#include "routines/email_settings.h"
#include "routines/launcher_view.h"
#include "sending/email_job.h"
#include "sending/email_thread.h"
#include "support/qstring_printer.h"
#include "support/run_folders.h"
#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FakeLauncher : public QObject, public LauncherView {
    Q_OBJECT
public:
    QString status;
    bool blinking = false;
    int closes = 0;
    void setStatusText(const QString& text) override { status = text; }
    void startBlinking() override { blinking = true; }
    void closeWindow() override { close(); }
    Q_INVOKABLE bool close() {
        ++closes;
        return true;
    }
};

class EmailJob : public ::testing::Test {
protected:
    void SetUp() override { configEmail = {}; }
    void TearDown() override { LauncherView::setCurrent(nullptr); }
    void writeIni(const QByteArray& text) { work_.write(u"dados/email.ini"_s, text); }
    bool iniExists() const { return QFile::exists(work_.file(u"dados/email.ini"_s)); }
    QByteArray ret() const {
        QFile file(bin_.file(u"RET.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RunFolders folders_;
    const TempFolder& bin_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
};

} // namespace

// The attachment list from NOME_ARQ and the numbered ARQ sections.
TEST_F(EmailJob, AttachmentListFromNumberedSections) {
    struct Case {
        const char* ini;
        QString list;
    };
    const QList<Case> cases = {
        {"[NOME_ARQ]\nnome_arq=a.pdf\n[ARQ1]\nnome_arq=b.pdf\n[ARQ2]\nnome_arq=c.pdf\n",
         u"a.pdf|b.pdf|c.pdf"_s},
        {"[ARQ1]\nnome_arq=b.pdf\n", u"b.pdf"_s},
        // An empty item in a list that holds a path stays; in an empty list it adds nothing.
        {"[NOME_ARQ]\nnome_arq=a.pdf\n[ARQ1]\nnome_arq=\n[ARQ2]\nnome_arq=c.pdf\n",
         u"a.pdf||c.pdf"_s},
        {"[ARQ1]\nnome_arq=\n[ARQ2]\nnome_arq=c.pdf\n", u"c.pdf"_s},
        // The walk stops at the first number without a section.
        {"[NOME_ARQ]\nnome_arq=a.pdf\n[ARQ1]\nnome_arq=b.pdf\n[ARQ3]\nnome_arq=d.pdf\n",
         u"a.pdf|b.pdf"_s},
        // A section holding only another key still counts; a section without keys does not.
        {"[ARQ1]\noutra=x\n[ARQ2]\nnome_arq=c.pdf\n[ARQ3]\n[ARQ4]\nnome_arq=e.pdf\n", u"c.pdf"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        configEmail = {};
        writeIni(c.ini);
        lerConfigEmail(false);
        EXPECT_EQ(configEmail.nomeArquivo, c.list);
        EXPECT_TRUE(iniExists());
    }
}

// Every EMAIL key into its member, the body's bars made carriage returns; the file goes
// only when asked.
TEST_F(EmailJob, ReaderFillsTheBlockAndDeletesOnlyWhenAsked) {
    writeIni("[EMAIL]\nemailFrom=loja@vendas.test\nemailSenha=s3nh4\nemailPorta=587\n"
             "emailSmtp=smtp.vendas.test\nemailTo=ana@cliente.test\n"
             "emailCC=a@x.test|b@x.test\nemailBCC=o@x.test\nemailTitulo=Or\xe7"
             "amento\n"
             "emailMsg=um|dois|tr\xeas\nemailSSL=1\nconfirmaLeitura=s\n");
    configEmail.nomeArquivo = u"antigo.pdf"_s;
    lerConfigEmail(true);
    EXPECT_FALSE(iniExists());
    EXPECT_EQ(configEmail.nomeArquivo, QString()); // read, though empty
    EXPECT_EQ(configEmail.emailFrom, u"loja@vendas.test"_s);
    EXPECT_EQ(configEmail.emailSenha, u"s3nh4"_s);
    EXPECT_EQ(configEmail.emailPorta, u"587"_s);
    EXPECT_EQ(configEmail.emailSmtp, u"smtp.vendas.test"_s);
    EXPECT_EQ(configEmail.emailTo, u"ana@cliente.test"_s);
    EXPECT_EQ(configEmail.emailCC, u"a@x.test|b@x.test"_s);
    EXPECT_EQ(configEmail.emailBCC, u"o@x.test"_s);
    EXPECT_EQ(configEmail.emailTitulo, u"Orçamento"_s);
    EXPECT_EQ(configEmail.emailMsg, u"um\rdois\rtrês"_s);
    EXPECT_EQ(configEmail.emailSSL, u"1"_s);
    EXPECT_EQ(configEmail.confirmaLeitura, u"s"_s);
}

// No settings file (a folder of that name is none): the job answers at once and starts
// nothing.
TEST_F(EmailJob, MissingFileIsReported) {
    for (const bool folderInItsPlace : {false, true}) {
        SCOPED_TRACE(folderInItsPlace);
        if (folderInItsPlace) {
            ASSERT_TRUE(QDir(work_.path()).mkpath(u"dados/email.ini"_s));
        }
        FakeLauncher launcher;
        LauncherView::setCurrent(&launcher);
        enviarEmail();
        EXPECT_EQ(ret(), QByteArray("ERRO: ARQUIVO INI NAO ENCONTRADO.\r\n"));
        EXPECT_FALSE(launcher.blinking);
        EXPECT_TRUE(launcher.status.isEmpty());
        EXPECT_TRUE(threadEmail.isNull());
        LauncherView::setCurrent(nullptr);
    }
}

// A send that cannot start (here: no launcher for the thread to close) is reported with
// the job's own prefix once the file has been consumed and the waiting line written.
TEST_F(EmailJob, SendThatCannotStartIsReported) {
    writeIni("[EMAIL]\nemailTo=ana@cliente.test\n");
    enviarEmail();
    EXPECT_FALSE(iniExists());
    EXPECT_EQ(ret(), QByteArray("ERRO: MENSAGEM -  Janela principal n\xe3o encontrada.\r\n"));
    EXPECT_TRUE(threadEmail.isNull());
}

// The job consumes the file, writes the waiting line, blinks the label with the recipient
// and leaves the rest to the thread, which writes the final line and closes the launcher.
TEST_F(EmailJob, JobWaitsBlinkingUntilTheThreadClosesTheLauncher) {
    SmtpPeer peer({.ehloLineDelayMs = 150});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    work_.write(u"anexo.txt"_s, "conteúdo");
    writeIni("[NOME_ARQ]\nnome_arq=anexo.txt\n[EMAIL]\nemailFrom=loja@vendas.test\n"
             "emailSenha=s3nh4\nemailPorta=" +
             QByteArray::number(peer.port()) +
             "\nemailSmtp=127.0.0.1\nemailTo=ana@cliente.test\nemailTitulo=T\n"
             "emailMsg=um|dois|tres\n");
    FakeLauncher launcher;
    LauncherView::setCurrent(&launcher);

    enviarEmail();
    EXPECT_FALSE(iniExists());
    EXPECT_EQ(ret(), QByteArray("AGUARDE ENVIANDO EMAIL...\r\n"));
    EXPECT_TRUE(launcher.blinking);
    EXPECT_EQ(launcher.status, u"Aguarde enviando email ...\rPara: ana@cliente.test"_s);
    EXPECT_TRUE(TEmail::sendingTo(&launcher));
    ASSERT_FALSE(threadEmail.isNull());

    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.closes > 0; }, 30000));
    EXPECT_EQ(launcher.closes, 1);
    EXPECT_EQ(ret(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadEmail.isNull(); }, 5000));
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    ASSERT_EQ(parsed.parts.size(), 2);
    EXPECT_EQ(parsed.parts[0].content, QByteArray("um\r\ndois\r\ntres"));
    EXPECT_EQ(parsed.parts[1].fileName, u"anexo.txt"_s);
}

#include "email_job_test.moc"

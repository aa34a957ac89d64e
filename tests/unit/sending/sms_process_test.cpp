// The SMS run on its worker thread against the modem simulator: what the worker hands to
// the main thread and when, the answers that never come, a stop while the run is busy and a
// failure outside the reported steps. The lines of every case are checked end to end in
// tests/e2e/sms.
#include "documents/data_module.h"
#include "platform/system/folders.h"
#include "platform/text/windows1252.h"
#include "sending/sms_process.h"
#include "support/modem_peer.h"
#include "support/qstring_printer.h"
#include "support/run_folders.h"
#include "support/scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The form's log as the run sees it; records on which thread each call came.
class FakeLog : public SmsLog {
public:
    void clearLog() override {
        ++clears;
        lines.clear();
    }
    void addLogLine(const QString& text) override {
        offMainThread += QThread::currentThread() != QCoreApplication::instance()->thread();
        lines.append(text);
    }
    int clears = 0;
    int offMainThread = 0;
    QStringList lines{u"left from before"_s};
};

class SmsProcessTest : public ::testing::Test {
protected:
    // Starts a simulator and writes sms.ini for it with the given message sections.
    void startModem(ModemPeerOptions options, const QString& messages) {
        peer_.emplace(std::move(options));
        ASSERT_TRUE(peer_->start()) << peer_->errorText().toStdString();
        writeIni(u"[PARAMETROS]\r\nporta="_s + peer_->portPath() +
                 u"\r\nmodelo=3\r\nvelocidade=115200\r\n"_s + messages);
    }
    void writeIni(const QString& text) {
        folders_.work.write(u"dados/sms.ini"_s, windows1252::encode(text));
    }
    // Starts the run with answers awaited `timeoutMs`.
    void start(int timeoutMs = 300) {
        process_ = std::make_unique<SmsProcess>(log_, module_.cds_sms, [this] {
            ++ends;
            endsOffMainThread += QThread::currentThread() != QCoreApplication::instance()->thread();
        });
        process_->ACBrSMS1.setAnswerTimeoutMs(timeoutMs);
        process_->iniciarProcesso();
    }
    // Runs the event loop until the run has asked the application to end.
    bool waitForEnd() {
        return QTest::qWaitFor([this] { return ends > 0; }, 20000);
    }
    QString retSms() const {
        QFile file(folders_.bin.file(u"RETSMS.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? windows1252::decode(file.readAll()) : QString();
    }

    RunFolders folders_;
    Tdtm_relato module_;
    FakeLog log_;
    std::optional<ModemPeer> peer_;
    std::unique_ptr<SmsProcess> process_;
    int ends = 0;
    int endsOffMainThread = 0;
};

TEST_F(SmsProcessTest, LinesAndTheEndReachTheMainThreadInTheRunsOrder) {
    startModem({.refuse = {u"222"_s}}, u"[SMS1]\r\ntelefone=111\r\nmensagem=Oi\r\n"
                                       u"[SMS2]\r\ntelefone=222\r\nmensagem=Ola\r\n"_s);
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(log_.clears, 1);
    EXPECT_EQ(log_.lines,
              (QStringList{
                  u"Lendo informações de SMS."_s, u"Total de mensagens lidas: 2"_s,
                  u"Ativando porta de comunicação..."_s, u"Verificando estado da linha..."_s,
                  u"Modem EM LINHA."_s, u"Enviando mensagens..."_s, u"Mensagem 1"_s, u"MSG1=OK"_s,
                  u"Mensagem 2"_s, u"MSG2=Erro: CMS ERROR: 330"_s, u"Processo finalizado."_s}));
    EXPECT_EQ(log_.offMainThread, 0);
    EXPECT_EQ(endsOffMainThread, 0);
    EXPECT_EQ(retSms(), u"MSG1=OK\r\nMSG2=Erro: CMS ERROR: 330\r\n"_s);
    // The worker ends by itself after handing over the end.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !process_->running(); }, 5000));
    EXPECT_EQ(ends, 1);
}

struct Silence {
    const char* name;
    ModemPeerOptions options;
    QStringList lastLines; // the log's lines after "Ativando porta de comunicação..."
    QString retSms;
};

void PrintTo(const Silence& silence, std::ostream* out) {
    *out << silence.name;
}

class SmsProcessSilence : public SmsProcessTest, public ::testing::WithParamInterface<Silence> {};

// A modem that leaves a command unanswered fails the step that sent it.
TEST_P(SmsProcessSilence, AnUnansweredCommandFailsItsStep) {
    startModem(GetParam().options, u"[SMS1]\r\ntelefone=111\r\nmensagem=Oi\r\n"_s);
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(log_.lines.mid(3), GetParam().lastLines);
    EXPECT_EQ(retSms(), GetParam().retSms);
}

INSTANTIATE_TEST_SUITE_P(
    Modem, SmsProcessSilence,
    ::testing::Values(
        Silence{"setup",
                {.setup = u"silent"_s},
                {u"ERRO: O modem não respondeu ao comando ATE0 em 0,3 s."_s},
                u"ERRO: O modem não respondeu ao comando ATE0 em 0,3 s.\r\n"_s},
        Silence{"lineCheck",
                {.lineCheck = u"silent"_s},
                {u"Verificando estado da linha..."_s, u"Erro de rede. Modem não esta em linha"_s,
                 u"ERRO: O modem não respondeu ao comando AT em 0,3 s."_s},
                u"ERRO: Erro de rede. Modem não esta em linha\r\n"
                u"ERRO: O modem não respondeu ao comando AT em 0,3 s.\r\n"_s},
        // Nothing came back: the line says so.
        Silence{"send",
                {.send = u"silent"_s},
                {u"Verificando estado da linha..."_s, u"Modem EM LINHA."_s,
                 u"Enviando mensagens..."_s, u"Mensagem 1"_s,
                 u"MSG1=Erro: O modem não respondeu ao comando AT+CMGS em 0,3 s."_s,
                 u"Processo finalizado."_s},
                u"MSG1=Erro: O modem não respondeu ao comando AT+CMGS em 0,3 s.\r\n"_s}),
    [](const ::testing::TestParamInfo<Silence>& param) { return std::string(param.param.name); });

TEST_F(SmsProcessTest, AStopWhileTheModemIsAwaitedEndsTheWorkerWithoutAFurtherLine) {
    startModem({.send = u"silent"_s}, u"[SMS1]\r\ntelefone=111\r\nmensagem=Oi\r\n"
                                      u"[SMS2]\r\ntelefone=222\r\nmensagem=Ola\r\n"_s);
    start(60000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log_.lines.contains(u"Mensagem 1"_s); }, 20000));
    process_->stop();
    EXPECT_FALSE(process_->running());
    // Hand-overs still queued are dropped too.
    QCoreApplication::processEvents();
    EXPECT_EQ(log_.lines.last(), u"Mensagem 1"_s);
    EXPECT_EQ(retSms(), QString());
    EXPECT_EQ(ends, 0);
}

TEST_F(SmsProcessTest, AFailureOutsideTheReportedStepsWritesNoFurtherLine) {
    // The executable's folder is gone: "RETSMS.TXT" cannot be written.
    folders::setExecutableForTesting(folders_.bin.file(u"gone"_s));
    start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !process_->running(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(log_.lines, QStringList{u"Lendo informações de SMS."_s});
    EXPECT_EQ(ends, 0);
}

TEST_F(SmsProcessTest, AStatusFileLeftFromBeforeEndsTheProgramAtOnce) {
    folders_.bin.write(u"RETSMS.TXT"_s, "MSG1=OK\r\n");
    startModem({}, u"[SMS1]\r\ntelefone=111\r\nmensagem=Oi\r\n"_s);
    start();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log_.clears, 1);
    EXPECT_TRUE(log_.lines.isEmpty());
    EXPECT_FALSE(process_->running());
    EXPECT_EQ(retSms(), u"MSG1=OK\r\n"_s);
    EXPECT_TRUE(peer_->commands().isEmpty());
}

TEST_F(SmsProcessTest, UnattendedEveryLogLineIsAlsoAJournalLine) {
    const QString journal = folders_.bin.file(u"journal.txt"_s);
    bool ended = false;
    {
        ScopedEnvironment environment;
        environment.set("VUZUVEVA_JOURNAL", journal.toLocal8Bit());
        writeIni(u"[PARAMETROS]\r\nporta=COM1\r\n"_s);
        start();
        ended = waitForEnd();
    }
    ASSERT_TRUE(ended);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), u"memo\tLendo informações de SMS.\n"_s);
    EXPECT_EQ(log_.lines, QStringList{u"Lendo informações de SMS."_s});
}

} // namespace

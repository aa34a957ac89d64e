// Mode SMS end to end: the real binary, ".\dados\sms.ini" in its working folder and the
// modem simulator on a pseudo-terminal. The log lines are read from the journal (kind
// "memo"), "RETSMS.TXT" byte for byte, and what reached the modem from its record.
#include "platform/system/system_reason.h"
#include "platform/text/windows1252.h"
#include "support/e2e_run.h"
#include "support/modem_peer.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString reading = u"Lendo informações de SMS."_s;
const QString activating = u"Ativando porta de comunicação..."_s;
const QString checking = u"Verificando estado da linha..."_s;
const QString online = u"Modem EM LINHA."_s;
const QString sending = u"Enviando mensagens..."_s;
const QString finished = u"Processo finalizado."_s;

// The log up to the sends of a run that read `count` messages.
QStringList upToTheSends(int count) {
    return {reading,    u"Total de mensagens lidas: "_s + QString::number(count),
            activating, checking,
            online,     sending};
}

// A message section as the calling program writes it (Windows-1252).
QByteArray section(int number, const QByteArray& telefone, const QByteArray& mensagem) {
    return "[SMS" + QByteArray::number(number) + "]\r\ntelefone=" + telefone +
           "\r\nmensagem=" + mensagem + "\r\n";
}

class SmsMode : public ::testing::Test {
protected:
    void startModem(ModemPeerOptions options = {}) {
        modem_.emplace(std::move(options));
        ASSERT_TRUE(modem_->start()) << modem_->errorText().toStdString();
    }
    // sms.ini with the simulator as porta (or the given one) and the message sections.
    void writeIni(const QByteArray& messages, const QByteArray& modelo = "3",
                  std::optional<QString> porta = {}) {
        const QString port = porta.value_or(modem_ ? modem_->portPath() : QString());
        run_.writeWorkFile(u"dados/sms.ini"_s, "[PARAMETROS]\r\nporta=" + port.toLocal8Bit() +
                                                   "\r\nmodelo=" + modelo +
                                                   "\r\nvelocidade=115200\r\n" + messages);
    }
    void runSms() {
        ASSERT_TRUE(run_.runToEnd({u"SMS"_s}, 30000)) << "the program did not end by itself";
        EXPECT_TRUE(run_.endedNormally()) << run_.standardError().toStdString();
    }
    // The log lines of the run; every journal line must be one.
    QStringList memo() const {
        QStringList lines;
        for (const QString& line : run_.journalLines()) {
            EXPECT_TRUE(line.startsWith(u"memo\t"_s)) << line.toStdString();
            lines.append(line.mid(5));
        }
        return lines;
    }
    QByteArray retSms() const {
        QFile file(run_.binFolder() + u"/RETSMS.TXT"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList numbersSent() const {
        QStringList numbers;
        for (const ModemPeerMessage& message : modem_->messages()) {
            EXPECT_TRUE(message.endedByCtrlZ);
            numbers.append(message.number);
        }
        return numbers;
    }

    E2eRun run_;
    std::optional<ModemPeer> modem_;
};

TEST_F(SmsMode, AStatusFileLeftFromBeforeEndsTheProgramAtOnce) {
    startModem();
    writeIni(section(1, "11987654321", "Oi"));
    run_.writeWorkFile(u"../bin/RETSMS.TXT"_s, "MSG1=OK\r\n");
    runSms();
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    EXPECT_EQ(memo(), QStringList());
    EXPECT_EQ(modem_->commands(), QStringList());
}

// An sms.ini the tool may not read is not an empty one: its reason is the status line, and
// the file stays.
TEST_F(SmsMode, AnUnreadableSettingsFileEndsTheRunWithTheReason) {
    startModem();
    writeIni(section(1, "11987654321", "Oi"));
    const QString path = run_.workFile(u"dados/sms.ini"_s);
    ASSERT_TRUE(QFile::setPermissions(path, {}));
    run_.runUnprivileged();
    runSms();
    EXPECT_EQ(memo(), QStringList{reading});
    EXPECT_EQ(
        retSms(),
        windows1252::encode(
            u"ERRO: Não foi possível abrir o arquivo \"dados/sms.ini\". Permissão negada\r\n"_s));
    EXPECT_EQ(modem_->commands(), QStringList());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(SmsMode, IncompleteParametersEndTheRunBeforeTheModem) {
    startModem();
    const QByteArray message = section(1, "11987654321", "Oi");
    const QByteArray port = modem_->portPath().toLocal8Bit();
    const QByteArray cases[] = {
        "[PARAMETROS]\r\nporta=\r\nmodelo=3\r\nvelocidade=9600\r\n" + message,
        "[PARAMETROS]\r\nporta=" + port + "\r\nmodelo=0\r\nvelocidade=9600\r\n" + message,
        "[PARAMETROS]\r\nporta=" + port + "\r\nmodelo=Daruma\r\nvelocidade=9600\r\n" + message,
        "[PARAMETROS]\r\nporta=" + port + "\r\nmodelo=3\r\n" + message,
        {}, // no sms.ini at all
    };
    for (const QByteArray& ini : cases) {
        SCOPED_TRACE(ini.toStdString());
        QFile::remove(run_.binFolder() + u"/RETSMS.TXT"_s);
        QFile::remove(run_.workFile(u"dados/sms.ini"_s));
        QFile::remove(run_.winePrefix() + u"/../journal.txt"_s);
        if (!ini.isEmpty()) {
            run_.writeWorkFile(u"dados/sms.ini"_s, ini);
        }
        runSms();
        EXPECT_EQ(memo(), QStringList{reading});
        EXPECT_EQ(retSms(),
                  QByteArray("ERRO: Parametros de comunica\xe7\xe3o n\xe3o definidos.\r\n"));
    }
    EXPECT_EQ(modem_->commands(), QStringList());
}

// 256 is no model (only the low byte counts); a port that does not exist cannot be opened.
TEST_F(SmsMode, AFailedActivationEndsTheRun) {
    startModem();
    writeIni(section(1, "11987654321", "Oi"), "256");
    runSms();
    EXPECT_EQ(memo(), (QStringList{reading, u"Total de mensagens lidas: 1"_s, activating,
                                   u"ERRO: Modelo não definido"_s}));
    EXPECT_EQ(retSms(), QByteArray("ERRO: Modelo n\xe3o definido\r\n"));
    EXPECT_EQ(modem_->commands(), QStringList());

    QFile::remove(run_.binFolder() + u"/RETSMS.TXT"_s);
    QFile::remove(run_.winePrefix() + u"/../journal.txt"_s);
    const QString missing = run_.workFile(u"no-such-port"_s);
    writeIni(section(1, "11987654321", "Oi"), "1", missing);
    runSms();
    const QString line =
        u"ERRO: Não foi possível abrir a porta "_s + missing + u": "_s + systemReason(ENOENT);
    EXPECT_EQ(memo(), (QStringList{reading, u"Total de mensagens lidas: 1"_s, activating, line}));
    EXPECT_EQ(retSms(), line.toLatin1() + "\r\n");
}

TEST_F(SmsMode, ANegativeLineCheckEndsTheRunAsAFailedOne) {
    startModem({.lineCheck = u"error"_s});
    writeIni(section(1, "11987654321", "Oi"));
    runSms();
    EXPECT_EQ(memo(), (QStringList{reading, u"Total de mensagens lidas: 1"_s, activating, checking,
                                   u"Erro de rede. Modem não esta em linha"_s,
                                   u"ERRO: O modem respondeu: ERROR"_s}));
    EXPECT_EQ(retSms(), QByteArray("ERRO: Erro de rede. Modem n\xe3o esta em linha\r\n"
                                   "ERRO: O modem respondeu: ERROR\r\n"));
    EXPECT_EQ(numbersSent(), QStringList());
}

// The Windows port name leads through the Wine-style mapping to the simulator's terminal.
TEST_F(SmsMode, AWindowsPortNameGoesThroughItsMapping) {
    startModem();
    ASSERT_TRUE(QFile::link(modem_->portPath(), run_.winePrefix() + u"/dosdevices/com7"_s));
    writeIni(section(1, "11987654321", "Oi"), "2", u"COM7"_s);
    runSms();
    EXPECT_EQ(memo(), (upToTheSends(1) + QStringList{u"Mensagem 1"_s, u"MSG1=OK"_s, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    EXPECT_EQ(numbersSent(), QStringList{u"11987654321"_s});
}

// SMS3 is missing, so the list ends at SMS2: SMS4 is neither read nor sent.
TEST_F(SmsMode, TheListEndsAtTheFirstMissingSection) {
    startModem();
    writeIni(section(1, "111", "Um") + section(2, "222", "Dois") + section(4, "444", "Quatro"));
    runSms();
    EXPECT_EQ(memo(), (upToTheSends(2) + QStringList{u"Mensagem 1"_s, u"MSG1=OK"_s, u"Mensagem 2"_s,
                                                     u"MSG2=OK"_s, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\nMSG2=OK\r\n"));
    EXPECT_EQ(numbersSent(), (QStringList{u"111"_s, u"222"_s}));
}

// Without SMS1 the modem is still activated and checked before the empty list ends the run.
TEST_F(SmsMode, NoFirstSectionIsAnEmptyList) {
    startModem();
    writeIni(section(2, "222", "Dois"));
    runSms();
    EXPECT_EQ(memo(), (upToTheSends(0) + QStringList{u"Erro: Lista de mensagens vazia."_s}));
    EXPECT_EQ(retSms(), QByteArray("Erro: Lista de mensagens vazia.\r\n"));
    EXPECT_TRUE(modem_->commands().contains(u"AT"_s));
    EXPECT_EQ(numbersSent(), QStringList());
}

// A message of blanks or a missing phone is skipped with its line; the numbering goes on.
// Blanks around the values are sent as they are; the list's widths cut longer values.
TEST_F(SmsMode, SkippedRecordsKeepTheNumberingAndValuesGoAsStored) {
    startModem();
    writeIni(section(1, "\" 11987654321 \"", "\"  Oi, tudo bem?  \"") +
             section(2, "11987654321", "\"   \"") + section(3, "", "Sem telefone") +
             section(4, "+55 11 98765 43210", "Ola"));
    runSms();
    EXPECT_EQ(memo(),
              (upToTheSends(4) + QStringList{u"Mensagem 1"_s, u"MSG1=OK"_s,
                                             u"MSG2=Erro: Mensagem ou telefone nao informados."_s,
                                             u"MSG3=Erro: Mensagem ou telefone nao informados."_s,
                                             u"Mensagem 4"_s, u"MSG4=OK"_s, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"
                                   "MSG2=Erro: Mensagem ou telefone nao informados.\r\n"
                                   "MSG3=Erro: Mensagem ou telefone nao informados.\r\n"
                                   "MSG4=OK\r\n"));
    const QList<ModemPeerMessage> sent = modem_->messages();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].number, u" 11987654321 "_s);
    EXPECT_EQ(sent[0].text, QByteArray("  Oi, tudo bem?  "));
    EXPECT_EQ(sent[1].number, u"+55 11 98765 43"_s); // 15 characters
}

// 160 characters go; 161 are refused before the modem sees them, and the line says why.
TEST_F(SmsMode, AMessageOfMoreThan160CharactersIsRefused) {
    startModem();
    writeIni(section(1, "111", QByteArray(161, 'a')) + section(2, "222", QByteArray(160, 'b')));
    runSms();
    const QString tooLong = u"MSG1=Erro: A mensagem tem mais de 160 caracteres."_s;
    EXPECT_EQ(memo(), (upToTheSends(2) + QStringList{u"Mensagem 1"_s, tooLong, u"Mensagem 2"_s,
                                                     u"MSG2=OK"_s, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=Erro: A mensagem tem mais de 160 caracteres.\r\n"
                                   "MSG2=OK\r\n"));
    ASSERT_EQ(numbersSent(), QStringList{u"222"_s});
    EXPECT_EQ(modem_->messages()[0].text, QByteArray(160, 'b'));
    EXPECT_FALSE(modem_->commands().contains(u"AT+CMGS=\"111\""_s));
}

// The Windows-1252 text of sms.ini reaches the modem in the GSM alphabet.
TEST_F(SmsMode, AccentedTextReachesTheModemInTheGsmAlphabet) {
    startModem();
    writeIni(section(1, "111", "Promo\xe7\xe3o at\xe9 amanh\xe3 \xe0 noite: 10% off!"));
    runSms();
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    ASSERT_EQ(modem_->messages().size(), 1);
    EXPECT_EQ(modem_->messages()[0].text,
              QByteArray("Promocao at\x05 amanha \x7f noite: 10% off!"));
}

// Every number refused: one line per record, the modem's answer cut at "CMS", then the end.
TEST_F(SmsMode, EverySendFailing) {
    startModem({.refuse = {u"*"_s}});
    writeIni(section(1, "111", "Um") + section(2, "222", "Dois") + section(3, "333", "Tres"));
    runSms();
    const QString refused = u"=Erro: CMS ERROR: 330"_s;
    EXPECT_EQ(memo(),
              (upToTheSends(3) + QStringList{u"Mensagem 1"_s, u"MSG1"_s + refused, u"Mensagem 2"_s,
                                             u"MSG2"_s + refused, u"Mensagem 3"_s,
                                             u"MSG3"_s + refused, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=Erro: CMS ERROR: 330\r\nMSG2=Erro: CMS ERROR: 330\r\n"
                                   "MSG3=Erro: CMS ERROR: 330\r\n"));
    EXPECT_EQ(numbersSent(), QStringList());
    EXPECT_EQ(modem_->commands().count(u"AT+CMGS=\"222\""_s), 1);
}

} // namespace

// What the activation and one line check put on the wire.
const QByteArray setupBytes = "ATE0\rAT+CMGF=1\rAT+CSCS=\"GSM\"\rAT\r";

// The network confirms after more than a command's answer time: the confirmation is awaited
// (the send time, 60 s unless set), both messages go, and nothing but the messages reached
// the modem: no Esc, no extra "AT".
TEST_F(SmsMode, ALateConfirmationIsAwaitedAndTheModemStaysInStep) {
    startModem({.confirmDelay = 1.5});
    run_.setEnvironment(u"VUZUVEVA_MODEM_ANSWER_MS"_s, u"1000"_s);
    writeIni(section(1, "111", "Um") + section(2, "222", "Dois"));
    runSms();
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\nMSG2=OK\r\n"));
    EXPECT_EQ(modem_->received(), setupBytes + "AT\rAT+CMGS=\"111\"\rUm\x1a"
                                               "AT\rAT+CMGS=\"222\"\rDois\x1a");
}

// No confirmation within the send time: the line says so, and the modem is brought back to a
// known state (Esc, then "AT" answered "OK") before the next message.
TEST_F(SmsMode, AnUnconfirmedMessageSaysSoAndTheModemIsBroughtBack) {
    startModem({.send = u"no-confirm"_s});
    run_.setEnvironment(u"VUZUVEVA_MODEM_SEND_MS"_s, u"1000"_s);
    writeIni(section(1, "111", "Um"));
    runSms();
    EXPECT_EQ(retSms(),
              QByteArray("MSG1=Erro: O modem n\xe3o confirmou o envio da mensagem em 1 s.\r\n"));
    EXPECT_EQ(modem_->received(), setupBytes + "AT\rAT+CMGS=\"111\"\rUm\x1a\x1b"
                                               "AT\r");
}

// A modem printing unsolicited lines all the time cannot hold the run: the unanswered line
// check ends at its deadline. One that answers among them sends as usual.
TEST_F(SmsMode, AChatteringModemEndsOnTime) {
    startModem({.lineCheck = u"silent"_s, .chatter = 0.05});
    run_.setEnvironment(u"VUZUVEVA_MODEM_ANSWER_MS"_s, u"1000"_s);
    writeIni(section(1, "111", "Um"));
    // The line check (1 s), then at most three answer times to bring the modem back.
    ASSERT_TRUE(run_.runToEnd({u"SMS"_s}, 10000)) << "the program did not end by itself";
    EXPECT_EQ(retSms(), QByteArray("ERRO: Erro de rede. Modem n\xe3o esta em linha\r\n"
                                   "ERRO: O modem n\xe3o respondeu ao comando AT em 1 s.\r\n"));
    EXPECT_EQ(numbersSent(), QStringList());

    modem_.reset();
    QFile::remove(run_.binFolder() + u"/RETSMS.TXT"_s);
    startModem({.chatter = 0.02});
    writeIni(section(1, "111", "Um"));
    runSms();
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    EXPECT_EQ(numbersSent(), QStringList{u"111"_s});
}

// Control bytes in an answer reach the status line as blanks.
TEST_F(SmsMode, AGarbledAnswerIsPrintableInTheStatusLine) {
    startModem({.lineCheck = u"garbage"_s});
    writeIni(section(1, "111", "Um"));
    runSms();
    EXPECT_EQ(retSms(), QByteArray("ERRO: Erro de rede. Modem n\xe3o esta em linha\r\n"
                                   "ERRO: O modem respondeu:    [31mRUIDO  [0m ERROR\r\n"));
}

// A number that would carry a second command (quotes, ";") never reaches the modem; the
// other messages go.
TEST_F(SmsMode, ANumberWithOtherCharactersIsRefusedInItsLine) {
    startModem();
    writeIni(section(1, "1\";AT+CMGD=1,4", "Um") + section(2, "222", "Dois"));
    runSms();
    EXPECT_EQ(retSms(), QByteArray("MSG1=Erro: O telefone \"1\";AT+CMGD=1,4\" tem caracteres que "
                                   "n\xe3o s\xe3o d\xedgitos, \"+\" ou espa\xe7o.\r\n"
                                   "MSG2=OK\r\n"));
    EXPECT_EQ(modem_->received(), setupBytes + "AT\rAT+CMGS=\"222\"\rDois\x1a");
}

// Two runs at once: the second finds the port taken and says so in one line; the first goes
// on undisturbed.
TEST_F(SmsMode, ASecondRunFindsThePortInUse) {
    startModem({.confirmDelay = 2.0});
    writeIni(section(1, "111", "Um"));
    run_.start({u"SMS"_s});
    ASSERT_TRUE(run_.waitUntil([&] { return modem_->received().contains("Um\x1a"); }, 15000));

    E2eRun second;
    second.writeWorkFile(u"dados/sms.ini"_s, run_.readWorkFile(u"dados/sms.ini"_s));
    ASSERT_TRUE(second.runToEnd({u"SMS"_s}, 15000));
    QFile secondRet(second.binFolder() + u"/RETSMS.TXT"_s);
    ASSERT_TRUE(secondRet.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondRet.readAll(), "ERRO: A porta " + modem_->portPath().toLatin1() +
                                       " est\xe1 em uso por outro programa.\r\n");

    ASSERT_TRUE(run_.waitUntil([&] { return !run_.running(); }, 15000));
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    EXPECT_EQ(modem_->received(), setupBytes + "AT\rAT+CMGS=\"111\"\rUm\x1a");
}

// Without a display the run goes on as usual; its log lines go to standard error.
TEST_F(SmsMode, WithoutADisplayTheRunGoesOnAndLogsOnStandardError) {
    startModem();
    run_.withoutDisplay();
    writeIni(section(1, "111", "Um"));
    runSms();
    EXPECT_EQ(run_.exitCode(), 0);
    EXPECT_EQ(retSms(), QByteArray("MSG1=OK\r\n"));
    EXPECT_TRUE(run_.standardError().contains(u"memo\tMSG1=OK\n"_s))
        << run_.standardError().toStdString();
    EXPECT_EQ(numbersSent(), QStringList{u"111"_s});
}

// Mode SMS end to end: the real binary, ".\dados\sms.ini" in its working folder and the
// modem simulator on a pseudo-terminal. The log lines are read from the journal (kind
// "memo"), "RETSMS.TXT" byte for byte, and what reached the modem from its record.
#include "platform/text/windows1252.h"
#include "support/e2e_run.h"
#include "support/modem_peer.h"

#include <QFile>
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
    const QString line = u"ERRO: Não foi possível abrir a porta "_s + missing +
                         u": Arquivo ou pasta não encontrado"_s;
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
             section(4, "+55 11 98765-43210", "Ola"));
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
    EXPECT_EQ(sent[1].number, u"+55 11 98765-43"_s); // 15 characters
}

// 160 characters go; 161 are refused before the modem sees them, and the line quotes the
// modem's last answer, which is the line check's.
TEST_F(SmsMode, AMessageOfMoreThan160CharactersIsRefused) {
    startModem();
    writeIni(section(1, "111", QByteArray(161, 'a')) + section(2, "222", QByteArray(160, 'b')));
    runSms();
    EXPECT_EQ(memo(), (upToTheSends(2) + QStringList{u"Mensagem 1"_s, u"MSG1=Erro: OK"_s,
                                                     u"Mensagem 2"_s, u"MSG2=OK"_s, finished}));
    EXPECT_EQ(retSms(), QByteArray("MSG1=Erro: OK\r\nMSG2=OK\r\n"));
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

// The modem driver against the modem simulator (tests/peers/modem_simulator.py) on a
// pseudo-terminal: what reaches the modem, what the driver makes of its answers, and the
// failures of each step.
#include "platform/modem/modem_driver.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "support/modem_peer.h"
#include "support/temp_folder.h"

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QStringList setupCommands{u"ATE0"_s, u"AT+CMGF=1"_s, u"AT+CSCS=\"GSM\""_s};

// The Error text a call throws; nothing when it does not throw.
template <typename Call> std::optional<QString> failureOf(Call call) {
    try {
        call();
    } catch (const Error& error) {
        return error.text();
    }
    return std::nullopt;
}

class ModemDriverTest : public ::testing::Test {
protected:
    // Starts a simulator and points the driver at it (generic model, 9600 bits/s, answers
    // and confirmations awaited 300 ms so that a silent modem fails fast).
    void startModem(ModemPeerOptions options = {}) {
        peer_.emplace(std::move(options));
        ASSERT_TRUE(peer_->start()) << peer_->errorText().toStdString();
        driver_.setModel(3);
        driver_.setPort(peer_->portPath());
        driver_.setBaud(9600);
        driver_.setAnswerTimeoutMs(300);
        driver_.setSendTimeoutMs(300);
    }
    void activate() {
        const auto failure = failureOf([&] { driver_.activate(); });
        ASSERT_FALSE(failure) << failure->toStdString();
    }

    std::optional<ModemPeer> peer_;
    ModemDriver driver_;
};

TEST(ModemModel, IsTakenFromTheLowByteOfTheNumber) {
    const std::pair<int, ModemModel> cases[] = {
        {0, ModemModel::None},      {1, ModemModel::Daruma},   {2, ModemModel::Zte},
        {3, ModemModel::Generic},   {4, ModemModel::None},     {255, ModemModel::None},
        {256, ModemModel::None},    {257, ModemModel::Daruma}, {515, ModemModel::Generic},
        {-253, ModemModel::Generic}};
    for (const auto& [number, model] : cases) {
        ModemDriver driver;
        driver.setModel(number);
        EXPECT_EQ(driver.model(), model) << number;
    }
}

// A command's answer is awaited 10 s, the network's confirmation of a message 60 s.
TEST(ModemTimeouts, DefaultsAreTenAndSixtySeconds) {
    const ModemDriver driver;
    EXPECT_EQ(driver.answerTimeoutMs(), 10000);
    EXPECT_EQ(driver.sendTimeoutMs(), 60000);
}

TEST_F(ModemDriverTest, ActivationOpensThePortAndSetsEchoTextModeAndCharacterSet) {
    startModem();
    activate();
    EXPECT_TRUE(driver_.isActive());
    EXPECT_EQ(peer_->commands(), setupCommands);
}

TEST_F(ModemDriverTest, ActivationWithoutAModelNeverOpensThePort) {
    startModem();
    for (const int model : {0, 256, 4}) {
        driver_.setModel(model);
        EXPECT_EQ(failureOf([&] { driver_.activate(); }), u"Modelo não definido"_s);
        EXPECT_FALSE(driver_.isActive());
    }
    EXPECT_TRUE(peer_->commands().isEmpty());
}

TEST_F(ModemDriverTest, ActivationFailuresNameTheirReason) {
    TempFolder folder;
    const QString missing = folder.file(u"no-such-port"_s);
    driver_.setModel(1);
    driver_.setPort(missing);
    driver_.setBaud(9600);
    EXPECT_EQ(failureOf([&] { driver_.activate(); }),
              u"Não foi possível abrir a porta "_s + missing + u": "_s + systemReason(ENOENT));

    const QString notATerminal = folder.write(u"plain.txt"_s, "x");
    driver_.setPort(notATerminal);
    EXPECT_EQ(failureOf([&] { driver_.activate(); }),
              u"A porta "_s + notATerminal + u" não é uma porta serial: "_s + systemReason(ENOTTY));

    startModem();
    driver_.setBaud(12345);
    EXPECT_EQ(failureOf([&] { driver_.activate(); }),
              u"Velocidade não suportada pela porta serial: 12345"_s);
    EXPECT_FALSE(driver_.isActive());
}

TEST_F(ModemDriverTest, ActivationFailsOnTheFirstRefusedOrUnansweredCommand) {
    startModem({.setup = u"error"_s});
    EXPECT_EQ(failureOf([&] { driver_.activate(); }), u"O modem recusou o comando ATE0: ERROR"_s);
    EXPECT_FALSE(driver_.isActive());

    startModem({.setup = u"silent"_s});
    EXPECT_EQ(failureOf([&] { driver_.activate(); }),
              u"O modem não respondeu ao comando ATE0 em 0,3 s."_s);
    EXPECT_FALSE(driver_.isActive());
    // The first command left unanswered ends the activation, once the modem is back in a
    // known state (Esc, then "AT", which it answers).
    EXPECT_EQ(peer_->commands(), (QStringList{u"ATE0"_s, u"AT"_s}));
    EXPECT_EQ(peer_->received(), QByteArray("ATE0\r\x1b"
                                            "AT\r"));
}

TEST_F(ModemDriverTest, LineCheckAnswers) {
    startModem();
    EXPECT_EQ(failureOf([&] { driver_.isOnline(); }), u"O modem não está ativo."_s);
    activate();
    EXPECT_TRUE(driver_.isOnline());
    EXPECT_EQ(driver_.lastAnswer(), u"OK"_s);

    startModem({.lineCheck = u"error"_s});
    driver_.deactivate();
    activate();
    EXPECT_FALSE(driver_.isOnline());
    EXPECT_EQ(driver_.lastAnswer(), u"ERROR"_s);

    startModem({.lineCheck = u"silent"_s});
    driver_.deactivate();
    activate();
    EXPECT_EQ(failureOf([&] { driver_.isOnline(); }),
              u"O modem não respondeu ao comando AT em 0,3 s."_s);
    EXPECT_EQ(driver_.lastAnswer(), QString());
}

TEST_F(ModemDriverTest, SendChecksTheLineThenSendsNumberTextAndCtrlZ) {
    startModem();
    activate();
    EXPECT_EQ(driver_.send(u" +55 11 98765 4321 "_s, u"Promoção: só hoje!"_s), 1);
    EXPECT_EQ(driver_.lastAnswer(), u"+CMGS: 1 OK"_s);
    EXPECT_EQ(driver_.send(u"11987654321"_s, QString(160, u'x')), 2);

    const QStringList sent{u"AT"_s, u"AT+CMGS=\" +55 11 98765 4321 \""_s, u"AT"_s,
                           u"AT+CMGS=\"11987654321\""_s};
    EXPECT_EQ(peer_->commands(), setupCommands + sent);
    const QList<ModemPeerMessage> messages = peer_->messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].number, u" +55 11 98765 4321 "_s);
    EXPECT_EQ(messages[0].text, QByteArray("Promocao: so hoje!"));
    EXPECT_TRUE(messages[0].endedByCtrlZ);
    EXPECT_EQ(messages[1].text, QByteArray(160, 'x'));
}

TEST_F(ModemDriverTest, ALongerTextIsRefusedAfterTheLineCheckAndNeverReachesTheModem) {
    startModem();
    activate();
    EXPECT_EQ(failureOf([&] { driver_.send(u"11987654321"_s, QString(161, u'x')); }),
              u"A mensagem tem mais de 160 caracteres."_s);
    // The last answer is the line check's.
    EXPECT_EQ(driver_.lastAnswer(), u"OK"_s);
    EXPECT_EQ(peer_->commands(), setupCommands + QStringList{u"AT"_s});
    EXPECT_TRUE(peer_->messages().isEmpty());
}

TEST_F(ModemDriverTest, ARefusedNumberKeepsTheModemsAnswerWithItsNoise) {
    startModem({.refuse = {u"999"_s}});
    activate();
    EXPECT_EQ(failureOf([&] { driver_.send(u"999"_s, u"Oi"_s); }),
              u"O modem recusou a mensagem: +CREG: 1 +CMS ERROR: 330"_s);
    EXPECT_EQ(driver_.lastAnswer(), u"+CREG: 1 +CMS ERROR: 330"_s);
    // The modem stays usable for the next number.
    EXPECT_EQ(driver_.send(u"123"_s, u"Oi"_s), 1);
}

// After a time-out the modem is brought back before anything else: Esc (which leaves the
// text prompt), then "AT" until "OK".
TEST_F(ModemDriverTest, AnUnansweredSendFailsItsStepAndBringsTheModemBack) {
    startModem({.send = u"silent"_s});
    activate();
    EXPECT_EQ(failureOf([&] { driver_.send(u"123"_s, u"Oi"_s); }),
              u"O modem não respondeu ao comando AT+CMGS em 0,3 s."_s);
    EXPECT_TRUE(peer_->messages().isEmpty());
    EXPECT_TRUE(peer_->received().endsWith("AT\rAT+CMGS=\"123\"\r\x1b"
                                           "AT\r"));

    startModem({.send = u"no-confirm"_s});
    driver_.deactivate();
    activate();
    EXPECT_EQ(failureOf([&] { driver_.send(u"123"_s, u"Oi"_s); }),
              u"O modem não confirmou o envio da mensagem em 0,3 s."_s);
    ASSERT_EQ(peer_->messages().size(), 1);
    EXPECT_EQ(peer_->messages()[0].text, QByteArray("Oi"));
    EXPECT_TRUE(peer_->received().endsWith("AT+CMGS=\"123\"\rOi\x1a\x1b"
                                           "AT\r"));
    // The modem answers again: the next message goes.
    EXPECT_EQ(failureOf([&] { driver_.isOnline(); }), std::nullopt);
}

// The network's confirmation is awaited as long as the send time-out, not the answer time.
TEST_F(ModemDriverTest, ALateConfirmationWithinTheSendTimeIsASuccess) {
    startModem({.confirmDelay = 1.0});
    driver_.setSendTimeoutMs(5000);
    activate();
    EXPECT_EQ(driver_.send(u"123"_s, u"Oi"_s), 1);
    EXPECT_EQ(driver_.send(u"456"_s, u"Ola"_s), 2);
    EXPECT_EQ(peer_->messages().size(), 2);
    // No time-out, so no Esc and no extra "AT".
    EXPECT_FALSE(peer_->received().contains('\x1b'));
}

// A modem that never stops printing unsolicited lines cannot hold an exchange beyond its
// deadline; one that answers among them is understood.
TEST_F(ModemDriverTest, AChatteringModemCannotHoldAnExchange) {
    startModem({.chatter = 0.02});
    activate();
    EXPECT_TRUE(driver_.isOnline());
    EXPECT_EQ(driver_.send(u"123"_s, u"Oi"_s), 1);

    startModem({.lineCheck = u"silent"_s, .chatter = 0.02});
    driver_.deactivate();
    activate();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failureOf([&] { driver_.isOnline(); }),
              u"O modem não respondeu ao comando AT em 0,3 s."_s);
    // The exchange, then at most three answer times to bring the modem back.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(driver_.lastAnswer().startsWith(u"+CMTI: \"SM\","_s))
        << driver_.lastAnswer().toStdString();
}

// Only digits, "+" and blanks go between the quotes of AT+CMGS.
TEST_F(ModemDriverTest, ANumberWithOtherCharactersNeverReachesTheModem) {
    startModem();
    activate();
    const QByteArray before = peer_->received();
    for (const QString& number : {u"1\";AT+CMGD=1,4"_s, u"11-9876"_s, u"123\r"_s}) {
        EXPECT_EQ(failureOf([&] { driver_.send(number, u"Oi"_s); }),
                  u"O telefone \""_s + number +
                      u"\" tem caracteres que não são dígitos, \"+\" ou espaço."_s);
    }
    EXPECT_EQ(peer_->received(), before);
}

TEST_F(ModemDriverTest, AnInterruptCutsAWaitShortAndFailsEveryLaterExchange) {
    startModem({.lineCheck = u"silent"_s});
    driver_.setAnswerTimeoutMs(60000);
    activate();
    std::unique_ptr<QThread> interrupter(QThread::create([this] {
        QThread::msleep(100);
        driver_.interrupt();
    }));
    interrupter->start();
    const QString interrupted = u"Comunicação com o modem interrompida."_s;
    EXPECT_EQ(failureOf([&] { driver_.isOnline(); }), interrupted);
    interrupter->wait();
    EXPECT_EQ(failureOf([&] { driver_.send(u"123"_s, u"Oi"_s); }), interrupted);
}

} // namespace

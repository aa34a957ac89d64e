// The SMS form: its design, the log it shows during a run, and a close while the run is
// busy. Set VUZUVEVA_SCREENSHOTS to a folder to keep a picture of the form after a run.
#include "documents/data_module.h"
#include "platform/text/windows1252.h"
#include "sending/windows/sms_form.h"
#include "support/modem_peer.h"
#include "support/qstring_printer.h"
#include "support/run_folders.h"
#include "support/widget_parts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SmsForm : public ::testing::Test {
protected:
    void startModem(ModemPeerOptions options) {
        ASSERT_TRUE(peer_.emplace(std::move(options)).start());
        folders_.work.write(
            u"dados/sms.ini"_s,
            windows1252::encode(u"[PARAMETROS]\r\nporta="_s + peer_->portPath() +
                                u"\r\nmodelo=1\r\nvelocidade=9600\r\n"
                                u"[SMS1]\r\ntelefone=11987654321\r\nmensagem=Oi\r\n"
                                u"[SMS2]\r\ntelefone=11912345678\r\nmensagem=Ola\r\n"_s));
    }
    QString log(const QWidget& window) const {
        return part<QPlainTextEdit>(window, u"mmoLogSms"_s)->toPlainText();
    }

    RunFolders folders_;
    Tdtm_relato module_;
    std::optional<ModemPeer> peer_;
};

TEST_F(SmsForm, ShowsTheRunInItsLogAndKeepsItsDesign) {
    startModem({});
    TfrmSMS window(module_.cds_sms);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(part<QLabel>(window, u"lblTittle"_s)->text(), u"  Envio de SMS"_s);
    EXPECT_NE(part<QToolButton>(window, u"btnClose"_s), nullptr);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log(window).endsWith(u"Processo finalizado."_s); }, 20000));
    EXPECT_EQ(log(window), u"Lendo informações de SMS.\nTotal de mensagens lidas: 2\n"
                           u"Ativando porta de comunicação...\nVerificando estado da linha...\n"
                           u"Modem EM LINHA.\nEnviando mensagens...\nMensagem 1\nMSG1=OK\n"
                           u"Mensagem 2\nMSG2=OK\nProcesso finalizado."_s);
    // The run changes neither label, and the bar stays at 0.
    EXPECT_EQ(part<QLabel>(window, u"lbl_aguarde"_s)->text(), u"Aguarde"_s);
    EXPECT_EQ(part<QLabel>(window, u"lbl_msg"_s)->text(), u"Enviando lista de SMS's"_s);
    EXPECT_EQ(part<QProgressBar>(window, u"pb1"_s)->value(), 0);

    const QString screenshots = qEnvironmentVariable("VUZUVEVA_SCREENSHOTS");
    if (!screenshots.isEmpty()) {
        window.grab().save(screenshots + u"/sms_form.png"_s);
    }
}

TEST_F(SmsForm, ClosingDuringARunStopsTheWorkerFirst) {
    startModem({.send = u"silent"_s});
    auto window = std::make_unique<TfrmSMS>(module_.cds_sms);
    window->process().ACBrSMS1.setAnswerTimeoutMs(60000);
    window->show();
    // The modem has the first message's number and will never answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return peer_->commands().contains(u"AT+CMGS=\"11987654321\""_s); }, 20000));
    EXPECT_TRUE(window->process().running());

    window->close();
    EXPECT_FALSE(window->process().running());
    QCoreApplication::processEvents();
    // Nothing reached the log or the status file for the message being sent, and the
    // next message was never started.
    EXPECT_EQ(log(*window).split(u'\n').last(), u"Mensagem 1"_s);
    window.reset();
    EXPECT_FALSE(QFile::exists(folders_.bin.file(u"RETSMS.TXT"_s)));
    EXPECT_EQ(peer_->commands().count(u"AT+CMGS=\"11912345678\""_s), 0);
}

} // namespace

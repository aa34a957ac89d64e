#include "sending/windows/ftp_form.h"

#include "support/ftp_peer.h"
#include "support/run_folders.h"
#include "support/widget_parts.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class FtpForm : public ::testing::Test {
protected:
    RunFolders folders_;
    const TempFolder& bin_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
};

// The design before the upload has run: a borderless window whose top bar carries the
// title and the close button, the two labels, and the bar hidden.
TEST_F(FtpForm, HasTheDesignOfTheTransferWindow) {
    TfrmFtp window({u"FTP"_s});
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(part<QLabel>(window, u"lblTittle"_s)->text(), u"Transferência"_s);
    EXPECT_EQ(part<QLabel>(window, u"lblTittle"_s)->parentWidget(),
              part<QFrame>(window, u"pnlTop"_s));
    EXPECT_EQ(part<QToolButton>(window, u"btnClose"_s)->parentWidget(),
              part<QFrame>(window, u"pnlTop"_s));
    const QFrame* panel = part<QFrame>(window, u"Panel1"_s);
    const QLabel* status = part<QLabel>(window, u"lbl_aguarde"_s);
    EXPECT_EQ(status->text(), u"Aguarde"_s);
    EXPECT_EQ(status->parentWidget(), panel);
    EXPECT_EQ(part<QLabel>(window, u"lbl_msg"_s)->text(), u"Enviando arquivo para o servidor"_s);
    const QProgressBar* bar = part<QProgressBar>(window, u"pb1"_s);
    EXPECT_EQ(bar->parentWidget(), panel);
    EXPECT_TRUE(bar->isHidden());
}

// Shown, the window runs the upload once from the event loop; the upload's end closes it.
// The outcome is on the labels and the bar, full, fills the bottom of the panel.
TEST_F(FtpForm, RunsTheUploadOnceShownAndShowsTheOutcome) {
    FtpPeer peer({.folders = {u"/www/ftpclientes"_s}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    work_.write(u"backup.zip"_s, QByteArray(50'000, 'z'));
    TfrmFtp window({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"7"_s, u"B"_s}, nullptr,
                   {.host = u"127.0.0.1"_s,
                    .fallbackHost = u"127.0.0.1"_s,
                    .port = peer.port(),
                    .timeoutMs = 5000});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 20000));

    EXPECT_EQ(bin_.read(u"RET.TXT"_s), "OK\r\n");
    const QLabel* status = part<QLabel>(window, u"lbl_aguarde"_s);
    EXPECT_EQ(status->text(), u"Pronto!"_s);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(part<QLabel>(window, u"lbl_msg"_s)->text(), u"Arquivo enviado com sucesso."_s);
    const QProgressBar* bar = part<QProgressBar>(window, u"pb1"_s);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 50'000);
    EXPECT_EQ(bar->value(), 50'000);
    const QFrame* panel = part<QFrame>(window, u"Panel1"_s);
    EXPECT_EQ(bar->geometry().bottom(), panel->rect().bottom());
    EXPECT_EQ(bar->width(), panel->width());

    // A second show does not upload again.
    window.show();
    QTest::qWait(100);
    EXPECT_EQ(peer.commands(u"connect"_s).size(), 1);
}

TEST_F(FtpForm, ErrorOutcomeIsRed) {
    TfrmFtp window({u"FTP"_s});
    window.showOutcome(u"Erro!"_s, QColor(255, 0, 0), u"Erro ao enviar o arquivo"_s);
    EXPECT_EQ(part<QLabel>(window, u"lbl_aguarde"_s)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(part<QLabel>(window, u"lbl_msg"_s)->text(), u"Erro ao enviar o arquivo"_s);
}

// The e-mail form driven through Qt Test (offscreen) against the SMTP peer, and the
// launcher's refusal to close under a running send.
#include "launcher/windows/launcher_window.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "routines/email_settings.h"
#include "sending/email_job.h"
#include "sending/email_thread.h"
#include "sending/windows/email_form.h"
#include "support/qstring_printer.h"
#include "support/run_folders.h"
#include "support/scoped_environment.h"
#include "support/smtp_peer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RecordingInteraction : public Interaction {
public:
    explicit RecordingInteraction(QStringList& messages) : messages_(messages) {}
    void showMessage(const QString& text) override { messages_.append(text); }
    void showError(const QString& /*title*/, const QString& text) override {
        messages_.append(u"error: "_s + text);
    }
    void openWithShell(const QString& /*path*/) override {}
    void showPreview(const QString& /*title*/, const QString& /*path*/, int /*pages*/,
                     const PreviewOptions& /*options*/) override {}
    std::unique_ptr<ProgressWindow> openProgress(const QString& /*title*/) override {
        return std::make_unique<SilentProgress>();
    }

private:
    QStringList& messages_;
};

class EmailForm : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("TMPDIR", userTemp_.path().toLocal8Bit());
        configEmail = {};
        Interaction::install(std::make_unique<RecordingInteraction>(messages_));
    }
    void TearDown() override { Interaction::install(nullptr); }

    void writeIni(const SmtpPeer& peer) {
        work_.write(u"dados/email.ini"_s,
                    "[EMAIL]\nemailFrom=loja@vendas.test\nemailSenha=s3nh4\nemailPorta=" +
                        QByteArray::number(peer.port()) +
                        "\nemailSmtp=127.0.0.1\nemailTo=outro@cliente.test\nconfirmaLeitura=N\n");
    }
    QString ret() const {
        QFile file(bin_.file(u"RET.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    template <typename T> static T* child(QWidget& form, const char* name) {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Fills the boxes and presses "Enviar".
    static void send(TfrmEmail& form, const QString& to, const QString& title,
                     const QString& message) {
        child<QLineEdit>(form, "edtDestinatario")->setText(to);
        child<QLineEdit>(form, "edtTitulo")->setText(title);
        child<QPlainTextEdit>(form, "mmoMensagem")->setPlainText(message);
        QTest::mouseClick(child<QPushButton>(form, "btnEnviar"), Qt::LeftButton);
    }

    RunFolders folders_;
    const TempFolder& bin_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
    TempFolder userTemp_;
    ScopedEnvironment environment_;
    QStringList messages_;
};

} // namespace

// An address that fails the check is refused with a message, the focus goes back to the
// recipient box and no send starts.
TEST_F(EmailForm, InvalidAddressIsRefused) {
    TfrmEmail form;
    form.show();
    QApplication::setActiveWindow(&form);
    // The recipient box has the focus when the form opens; Tab walks the boxes in order,
    // the memo included, and skips the disabled sender box.
    QWidget* focused = QApplication::focusWidget();
    QStringList order;
    for (int i = 0; i < 5 && focused != nullptr; ++i) {
        order.append(focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
    }
    EXPECT_EQ(order, (QStringList{u"edtDestinatario"_s, u"edtTitulo"_s, u"mmoMensagem"_s,
                                  u"btnEnviar"_s, u"edtDestinatario"_s}));
    for (const QString& address :
         {u"ana.cliente.com.br"_s, u"ana @cliente.com.br"_s, u"joão@cliente.com.br"_s, u""_s}) {
        SCOPED_TRACE(address.toStdString());
        messages_.clear();
        child<QLineEdit>(form, "edtTitulo")->setFocus();
        send(form, address, u"t"_s, u"m"_s);
        EXPECT_EQ(messages_, QStringList{u"Email inválido."_s});
        EXPECT_EQ(form.focusWidget(), child<QLineEdit>(form, "edtDestinatario"));
        EXPECT_FALSE(TEmail::sendingTo(&form));
        EXPECT_FALSE(child<QTimer>(form, "emailPisca")->isActive());
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_FALSE(QFile::exists(bin_.file(u"RET.TXT"_s)));
}

// The sender box shows the settings file's sender and leaves the file; a send blinks the
// waiting label, attaches the temporary "Sumario.pdf", and its end closes the form with
// one confirmation.
TEST_F(EmailForm, SuccessfulSendClosesTheFormWithAConfirmation) {
    SmtpPeer peer({.ehloLineDelayMs = 150});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeIni(peer);
    userTemp_.write(u"Sumario.pdf"_s, "%PDF-1.4 sumario");

    TfrmEmail form;
    EXPECT_FALSE(child<QLabel>(form, "lblAguarde")->isVisibleTo(&form));
    form.show();
    EXPECT_EQ(child<QLineEdit>(form, "edtRemetente")->text(), u"loja@vendas.test"_s);
    EXPECT_EQ(child<QLineEdit>(form, "edtRemetente")->cursorPosition(), 0); // shown from its start
    EXPECT_FALSE(child<QLineEdit>(form, "edtRemetente")->isEnabled());
    EXPECT_TRUE(QFile::exists(work_.file(u"dados/email.ini"_s)));

    send(form, u"ana@cliente.com.br"_s, u"Relatório"_s, u"Olá|mundo\nfim"_s);
    EXPECT_TRUE(TEmail::sendingTo(&form));
    EXPECT_TRUE(child<QTimer>(form, "emailPisca")->isActive());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return child<QLabel>(form, "lblAguarde")->isVisible(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 30000));

    EXPECT_EQ(messages_, QStringList{u"Email enviado com sucesso"_s});
    EXPECT_TRUE(form.vfEmailOk);
    EXPECT_TRUE(form.vfErroEmail.isEmpty());
    EXPECT_FALSE(child<QTimer>(form, "emailPisca")->isActive());
    EXPECT_EQ(ret(), u"OK: Email enviado com sucesso.\r\n"_s);
    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].rcptTos, QStringList{u"ana@cliente.com.br"_s});
    const ParsedMessage parsed = SmtpPeer::parse(received[0].data);
    EXPECT_EQ(parsed.header(u"From"_s), u"loja@vendas.test"_s);
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Relatório"_s);
    ASSERT_EQ(parsed.parts.size(), 2);
    EXPECT_EQ(QString::fromLatin1(parsed.parts[0].content), u"Olá\r\nmundo\r\nfim"_s);
    EXPECT_EQ(parsed.parts[1].fileName, u"Sumario.pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, QByteArray("%PDF-1.4 sumario"));
}

// A failed send closes the form with "Probelmas ao enviar email. " and its reason, so that
// the user knows the report did not go: a refused recipient leaves its text in vfErroEmail
// and writes no status line; missing settings (no settings file) write their status line,
// leave the field alone and are the reason shown.
TEST_F(EmailForm, FailedSendClosesTheFormWithItsReason) {
    SmtpPeer peer({.refuseRecipient = u"ana@cliente.com.br"_s});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeIni(peer);
    {
        TfrmEmail form;
        form.vfEmailArq = work_.write(u"anexo.txt"_s, "x");
        form.show();
        send(form, u"ana@cliente.com.br"_s, u"t"_s, u"m"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 30000));
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_TRUE(messages_[0].startsWith(
            u"Probelmas ao enviar email. SMTP ERROR: MailTo:Falha permanente-Endereço da "
            u"caixa postal de destino inválido\r\n550 5.1.1 <ana@cliente.com.br>"_s))
            << messages_[0].toStdString();
        EXPECT_FALSE(form.vfEmailOk);
        EXPECT_TRUE(
            form.vfErroEmail.startsWith(u"ERRO: SMTP ERROR: MailTo:Falha permanente-Endereço da "
                                        u"caixa postal de destino inválido\r\n"
                                        "550 5.1.1 <ana@cliente.com.br>"_s))
            << form.vfErroEmail.toStdString();
        EXPECT_FALSE(QFile::exists(bin_.file(u"RET.TXT"_s)));
    }

    QFile::remove(work_.file(u"dados/email.ini"_s));
    configEmail = {};
    TfrmEmail form;
    form.show();
    EXPECT_TRUE(child<QLineEdit>(form, "edtRemetente")->text().isEmpty());
    send(form, u"ana@cliente.com.br"_s, u"t"_s, u"m"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 30000));
    EXPECT_EQ(messages_.mid(1),
              QStringList{u"Probelmas ao enviar email. ALGUNS DADOS ESTÃO INCOMPLETOS."_s});
    EXPECT_TRUE(form.vfErroEmail.isEmpty());
    EXPECT_EQ(ret(), u"ERRO: ALGUNS DADOS ESTÃO INCOMPLETOS.\r\n"_s);
}

// The user may close and free the form while its send runs: the send still ends and
// reports, and nothing touches the freed form.
TEST_F(EmailForm, FormClosedAndFreedDuringTheSend) {
    SmtpPeer peer({.ehloLineDelayMs = 150});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeIni(peer);
    auto* form = new TfrmEmail;
    form->show();
    send(*form, u"ana@cliente.com.br"_s, u"t"_s, u"m"_s);
    QPointer<TEmail> thread = threadEmail;
    ASSERT_FALSE(thread.isNull());
    EXPECT_TRUE(form->close());
    delete form;
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 30000));
    EXPECT_EQ(ret(), u"OK: Email enviado com sucesso.\r\n"_s);
    EXPECT_TRUE(messages_.isEmpty());
}

// The launcher stays while a send that will close it runs; the send's end closes it.
TEST_F(EmailForm, LauncherRefusesToCloseUnderARunningSend) {
    SmtpPeer peer({.ehloLineDelayMs = 150});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    Tfrm_relato launcher({u"PDF"_s});
    launcher.show();
    auto* thread = new TEmail({.pTO = u"ana@cliente.com.br"_s,
                               .pSENHA = u"s3nh4"_s,
                               .pFROM = u"loja@vendas.test"_s,
                               .pTITULO = u"t"_s,
                               .pCORPO = u"m"_s,
                               .pPORTA = QString::number(peer.port()),
                               .pSMTP = u"127.0.0.1"_s},
                              &launcher);
    thread->start();
    EXPECT_FALSE(launcher.close());
    EXPECT_TRUE(launcher.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launcher.isVisible(); }, 30000));
    EXPECT_EQ(ret(), u"OK: Email enviado com sucesso.\r\n"_s);
}

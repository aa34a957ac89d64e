#include "routines/status_files.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"

#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The status files go to the executable's folder, never to the current directory.
class StatusFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folders::setExecutableForTesting(exe_.path());
        previous_ = QDir::currentPath();
        QDir::setCurrent(current_.path());
    }
    void TearDown() override {
        QDir::setCurrent(previous_);
        folders::setExecutableForTesting({});
    }
    QString exeFile(const QString& name) const { return exe_.file(name); }
    bool currentIsEmpty() const { return QDir(current_.path()).isEmpty(); }

    TempFolder exe_;
    TempFolder current_;
    QString previous_;
};

TEST_F(StatusFiles, RetTxtHoldsOnlyTheLastStatusInWindows1252) {
    gravarRetorno(u"AGUARDE enviando"_s);
    gravarRetorno(u"OK: Email enviado com sucesso. ação €"_s);
    EXPECT_EQ(bytesOf(exeFile(u"RET.TXT"_s)),
              QByteArray("OK: Email enviado com sucesso. a\xE7\xE3o \x80\r\n"));
    EXPECT_TRUE(currentIsEmpty());
}

TEST_F(StatusFiles, SmsLinesAreAddedAfterTheLast) {
    gravarRetornoSms(u"MSG1=OK"_s);
    EXPECT_EQ(bytesOf(exeFile(u"RETSMS.TXT"_s)), QByteArray("MSG1=OK\r\n"));
    gravarRetornoSms(u"MSG2=Erro: sem sinal"_s);
    EXPECT_EQ(bytesOf(exeFile(u"RETSMS.TXT"_s)), QByteArray("MSG1=OK\r\nMSG2=Erro: sem sinal\r\n"));
    EXPECT_TRUE(currentIsEmpty());
}

TEST_F(StatusFiles, DigestFileNameComesFromTheGivenName) {
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {QString(), u"matriz.txt"_s},
        {u" \t "_s, u"matriz.txt"_s},
        {u"dados.zip"_s, u"dados.md5"_s},
        {u"backup.tar"_s, u"backup.md5"_s},
        {u" a.zip"_s, u" a.md5"_s},
        {u"dado"_s, u".md5"_s},
        {u"ab"_s, u".md5"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        gravarArquivoMd5(u"0123456789abcdef0123456789abcdef"_s, c.given);
        EXPECT_EQ(bytesOf(exeFile(c.written)), QByteArray("0123456789abcdef0123456789abcdef\r\n"));
        QFile::remove(exeFile(c.written));
    }
    EXPECT_TRUE(currentIsEmpty());
}

TEST_F(StatusFiles, WriteFailuresRaiseWithTheSystemText) {
    folders::setExecutableForTesting(exe_.file(u"missing-folder"_s));
    try {
        gravarRetorno(u"x"_s);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains(u"RET.TXT"_s)) << e.text().toStdString();
    }
    EXPECT_THROW(gravarRetornoSms(u"x"_s), Error);
    EXPECT_THROW(gravarArquivoMd5(u"x"_s, QString()), Error);
}

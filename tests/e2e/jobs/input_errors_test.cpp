// Inputs that exist but cannot be taken as they are: a file the tool may not read, a value
// with text hidden behind a NUL byte. Each job reports the reason where it reports its
// failures and leaves its input where it was.
#include "document_run.h"
#include "platform/text/windows1252.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void makeUnreadable(const QString& path) {
    if (!QFile::setPermissions(path, {})) {
        throw std::runtime_error("cannot take the rights away from a test file");
    }
}

// The file's bytes, read back with the owner's rights restored.
QByteArray bytesOf(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(InputErrors, AnUnreadableInputFailsTheDocumentJobWithTheReasonAndStays) {
    struct Case {
        QString mode;
        QString input;
        QString failure; // the message box: the job's prefix, then the reader's reason
        QString olderOutput;
    };
    const Case cases[] = {
        {u"PROMISSORIA"_s, u"dados/promissoria.ini"_s,
         u"Probelmas ao imprimir a promissória. Não foi possível abrir o arquivo "
         u"\"dados/promissoria.ini\". "
         u"Permissão negada"_s,
         u"dados/promissoria.pdf"_s},
        {u"ENDERECO"_s, u"dados/endereco.ini"_s,
         u"Probelmas ao imprimir enderecos. Não foi possível abrir o arquivo "
         u"\"dados/endereco.ini\". "
         u"Permissão negada"_s,
         u"dados/endereco.pdf"_s},
        {u"CCE"_s, u"nfe/cce.ini"_s,
         u"Probelmas ao gerar a carta de correção. Não foi possível abrir o arquivo "
         u"\"nfe/cce.ini\". "
         u"Permissão negada"_s,
         u"nfe/pdf/35250312345678000190550010000012341000012345-CC-e.pdf"_s},
        {u"ORCAMENTO"_s, u"dados/orcam.ini"_s,
         u"Problemas ao gerar o orçamento. Não foi possível abrir o arquivo \"dados/orcam.ini\". "
         u"Permissão negada"_s,
         u"dav/ORC000123.pdf"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        DocumentRun run;
        run.copySample(c.input);
        const QByteArray input = run.workFileBytes(c.input);
        run.writeWorkFile(c.olderOutput, "an older PDF");
        makeUnreadable(run.workFile(c.input));
        run.runUnprivileged();
        ASSERT_TRUE(run.runMode(c.mode));

        EXPECT_EQ(run.journalLines().join(u'\n').toStdString(),
                  QString(u"message\t"_s + c.failure).toStdString());
        EXPECT_EQ(bytesOf(run.workFile(c.input)), input);
        // Nothing of the run was started: the older output is still there, and the letter
        // made neither a PDF of an empty key nor a backup.
        EXPECT_EQ(run.workFileBytes(c.olderOutput), QByteArray("an older PDF"));
        EXPECT_EQ(QDir(run.workFile(u"nfe/pdf"_s)).entryList(QDir::Files).size(),
                  c.mode == u"CCE"_s ? 1 : 0);
        EXPECT_FALSE(run.workFileExists(u"nfe/cce.bak"_s));
    }
}

TEST(InputErrors, AnUnreadableEmailSettingsFileIsAnErrorStatusAndStays) {
    E2eRun run;
    const QByteArray settings =
        "[EMAIL]\r\nemailFrom=loja@vendas.test\r\nemailSenha=s\r\n"
        "emailPorta=25\r\nemailSmtp=127.0.0.1\r\nemailTo=ana@cliente.test\r\n";
    const QString path = run.writeWorkFile(u"dados/email.ini"_s, settings);
    makeUnreadable(path);
    run.runUnprivileged();
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}));

    EXPECT_TRUE(run.endedNormally()) << run.standardError().toStdString();
    EXPECT_EQ(run.retBytes(), windows1252::encode(u"ERRO: Não foi possível abrir o arquivo "
                                                  u"\"dados/email.ini\". Permissão negada\r\n"_s));
    EXPECT_TRUE(run.journalLines().isEmpty());
    EXPECT_EQ(bytesOf(path), settings);
}

// A NUL byte inside the invoice key: Windows would name the PDF after the text before it
// and drop the rest. The letter is refused instead, naming where the NUL is.
TEST(InputErrors, ANulInsideAValueFailsTheJobAndNamesTheFileSectionAndKey) {
    DocumentRun run;
    run.copySample(u"nfe/cce.ini"_s);
    QByteArray input = run.workFileBytes(u"nfe/cce.ini"_s);
    const qsizetype key = input.indexOf("chave_nfe=");
    ASSERT_GE(key, 0);
    input.insert(key + 14, QByteArray("\0", 1)); // four digits in, more digits after it
    run.writeWorkFile(u"nfe/cce.ini"_s, input);
    ASSERT_TRUE(run.runMode(u"CCE"_s));

    EXPECT_EQ(run.journalLines().join(u'\n').toStdString(),
              "message\tProbelmas ao gerar a carta de correção. \"nfe/cce.ini\": o valor da "
              "chave \"chave_nfe\" na seção [NFE] contém um byte NUL (código 0) seguido de mais "
              "texto.");
    EXPECT_EQ(run.workFileBytes(u"nfe/cce.ini"_s), input);
    EXPECT_TRUE(QDir(run.workFile(u"nfe/pdf"_s)).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(run.workFileExists(u"nfe/cce.bak"_s));
}

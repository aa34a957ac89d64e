/*
 * Checks the status-file routines against a RunFolders fixture whose bin folder plays the
 * executable's folder and whose work folder plays the current directory. RET.TXT is rewritten
 * whole with one Windows-1252 line ending in CRLF, while RETSMS.TXT and appendLineToFile add lines
 * after the existing ones. The tests also cover cleaning and shortening of status lines,
 * writability checks that create nothing, naming of the digest file, errors when writing fails,
 * and a reader that polls RET.TXT while it is being rewritten.
 */
#include "routines/status_files.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"

#include "support/run_folders.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a check fails visibly instead of
    // matching an empty result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The status files go to the executable's folder, never to the current directory.
class StatusFiles : public ::testing::Test {
protected:
    QString exeFile(const QString& name) const { return folders_.bin.file(name); }
    // Each test that writes status files ends with this check, proving nothing landed in the
    // current directory.
    bool currentIsEmpty() const { return QDir(folders_.work.path()).isEmpty(); }

    RunFolders folders_;
};

TEST_F(StatusFiles, RetTxtHoldsOnlyTheLastStatusInWindows1252) {
    gravarRetorno(u"AGUARDE enviando"_s);
    // Only the second line survives; "ç", "ã" and "€" become the single bytes E7, E3 and 80 of
    // Windows-1252.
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

TEST_F(StatusFiles, AppendedLinesGoToTheGivenPathAsIs) {
    // A relative path resolves against the current directory, which is the work folder, unlike the
    // status files.
    appendLineToFile(u"logFtp.txt"_s, u"Conectando"_s);
    appendLineToFile(u"logFtp.txt"_s, u"Conexão encerrada"_s);
    EXPECT_EQ(bytesOf(folders_.work.file(u"logFtp.txt"_s)),
              QByteArray("Conectando\r\nConex\xE3o encerrada\r\n"));
    // When the path's folder does not exist, the call throws Error rather than creating the
    // folder.
    EXPECT_THROW(appendLineToFile(u"falta/logFtp.txt"_s, u"x"_s), Error);
}

// A peer's reply reaches a status line as one line of printable text, cut to the bound.
TEST_F(StatusFiles, StatusLinesHoldOnlyPrintableTextUpToTheBound) {
    // Each control character becomes one blank: "\r\n" turns into two blanks, and \x01, \x7f and
    // the escape byte into three, leaving "[0m" as text.
    gravarRetorno(u"ERRO: 554 linha 1\r\n554 linha 2\x01\x7f\x1b[0m"_s);
    EXPECT_EQ(bytesOf(exeFile(u"RET.TXT"_s)),
              QByteArray("ERRO: 554 linha 1  554 linha 2   [0m\r\n"));
    gravarRetornoSms(u"MSG1=Erro: \x02+CMS\tERROR\n"_s);
    // A tab and a trailing newline also become blanks, so the blank before the CRLF comes from
    // "\n".
    EXPECT_EQ(bytesOf(exeFile(u"RETSMS.TXT"_s)), QByteArray("MSG1=Erro:  +CMS ERROR \r\n"));

    QString reply;
    // 1000 lines of 35 characters go far past the bound, so the written line must be cut.
    for (int i = 0; i < 1000; ++i) {
        reply += u"250-linha de resposta do servidor\r\n"_s;
    }
    gravarRetorno(u"ERRO: "_s + reply);
    const QByteArray written = bytesOf(exeFile(u"RET.TXT"_s));
    // Once cut, the line is exactly maxStatusLineLength characters plus CRLF, and the single CR
    // shows that none of the reply's own breaks remained.
    EXPECT_EQ(written.size(), maxStatusLineLength + 2);
    EXPECT_TRUE(written.startsWith("ERRO: 250-linha de resposta do servidor  250-"));
    EXPECT_TRUE(written.endsWith("\r\n"));
    EXPECT_EQ(written.count('\r'), 1);
}

// Asked before an unattended mode consumes anything: nothing is written or created.
TEST_F(StatusFiles, WritabilityIsProvedWithoutWriting) {
    EXPECT_NO_THROW(requireRetornoWritable());
    EXPECT_NO_THROW(requireRetornoSmsWritable());
    // Neither check creates a file, so the bin folder stays empty.
    EXPECT_TRUE(QDir(folders_.bin.path()).isEmpty());

    QDir(folders_.bin.path()).mkdir(u"RET.TXT"_s);
    QDir(folders_.bin.path()).mkdir(u"RETSMS.TXT"_s);
    // A folder named like the status file cannot be written as a file, so each check must throw
    // Error with the "could not write" text.
    for (const auto& check : {requireRetornoWritable, requireRetornoSmsWritable}) {
        try {
            check();
            ADD_FAILURE() << "a folder in the status file's place passed";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith(u"Não foi possível gravar o arquivo"_s))
                << e.text().toStdString();
        }
    }
}

TEST_F(StatusFiles, DigestFileNameComesFromTheGivenName) {
    // The cases show the name's last four characters replaced by ".md5": "dados.zip" gives
    // "dados.md5", and "dado" or the shorter "ab" give just ".md5". An empty or blank name gives
    // "matriz.txt", while a leading blank in a real name is kept.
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
        // Each file is removed so the next case starts with an empty bin folder.
        QFile::remove(exeFile(c.written));
    }
    EXPECT_TRUE(currentIsEmpty());
}

TEST_F(StatusFiles, WriteFailuresRaiseWithTheSystemText) {
    // The executable is placed in a folder that does not exist, so every status write fails.
    folders::setExecutableForTesting(folders_.bin.file(u"missing-folder"_s));
    try {
        gravarRetorno(u"x"_s);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The error text names RET.TXT, so the reader learns which file failed.
        EXPECT_TRUE(e.text().contains(u"RET.TXT"_s)) << e.text().toStdString();
    }
    EXPECT_THROW(gravarRetornoSms(u"x"_s), Error);
    EXPECT_THROW(gravarArquivoMd5(u"x"_s, QString()), Error);
}

// A caller polls "RET.TXT" while the tool rewrites it: each read finds the old line or the
// new one, whole, never an empty file or a line cut short.
TEST_F(StatusFiles, APollingReaderSeesOnlyWholeStatusLines) {
    const QString shortText = u"AGUARDE ENVIANDO EMAIL..."_s;
    // The long text is exactly maxStatusLineLength characters, so it is never cut and a reader
    // must see it whole.
    const QString longText = u"ERRO: "_s + QString(maxStatusLineLength - 6, u'x');
    const QByteArray shortLine = shortText.toLatin1() + "\r\n";
    const QByteArray longLine = longText.toLatin1() + "\r\n";
    gravarRetorno(shortText);

    // done ends the reader's loop, and writeError catches any Error, since an exception leaving
    // the thread would end the process. The test reads it only after join.
    std::atomic<bool> done = false;
    QString writeError;
    std::thread writer([&] {
        try {
            for (int i = 0; i < 200; ++i) {
                gravarRetorno(i % 2 == 0 ? longText : shortText);
            }
        } catch (const Error& e) {
            writeError = e.text();
        }
        done = true;
    });
    int reads = 0;
    std::vector<std::string> seen;
    while (!done) {
        const QByteArray bytes = bytesOf(exeFile(u"RET.TXT"_s));
        ++reads;
        // Only the first five unexpected contents are kept, each as its first 30 bytes and its
        // size, to keep the failure message short.
        if (bytes != shortLine && bytes != longLine && seen.size() < 5) {
            seen.push_back(bytes.left(30).toStdString() + "... (" + std::to_string(bytes.size()) +
                           " bytes)");
        }
    }
    writer.join();
    EXPECT_EQ(writeError, QString());
    // The writer could finish before the first read, and this check catches a run that proved
    // nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(seen, std::vector<std::string>()) << "in " << reads << " reads";
    // Nothing is left beside it: the temporary file was renamed over the status file.
    EXPECT_EQ(QDir(folders_.bin.path()).entryList(QDir::Files), QStringList{u"RET.TXT"_s});
}

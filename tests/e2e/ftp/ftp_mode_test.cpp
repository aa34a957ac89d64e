// Mode FTP end to end: the real binary, a file in its working folder and the FTP peer on
// 127.0.0.1 (the upload is pointed at it through the environment).
#include "support/e2e_run.h"
#include "support/ftp_peer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

void pointAt(E2eRun& run, const FtpPeer& peer) {
    run.setEnvironment(u"VUZUVEVA_FTP_HOST"_s, u"127.0.0.1"_s);
    run.setEnvironment(u"VUZUVEVA_FTP_FALLBACK"_s, u"127.0.0.1"_s);
    run.setEnvironment(u"VUZUVEVA_FTP_PORT"_s, QString::number(peer.port()));
}

// The vendor's server holds the folder of the clients' folders.
const QString clientsFolder = u"/www/ftpclientes"_s;

QByteArray md5Line(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper() + "\r\n";
}

// The log's lines, each without its line end.
QList<QByteArray> logLines(const E2eRun& run) {
    QList<QByteArray> lines = run.readWorkFile(u"logFtp.txt"_s).split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) {
        line.chop(1); // CR
    }
    return lines;
}

} // namespace

// Without "RET.TXT" the waiting line stands while the upload runs (here: while the
// server is frozen), then "OK"; the file and its companion are on the server and the
// local companion is gone. The program ends by itself.
TEST(FtpMode, WaitingLineThenOk) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    pointAt(run, peer);
    const QByteArray data(100'000, 'b');
    run.writeWorkFile(u"dados/backup.zip"_s, data);

    peer.pause();
    run.start({u"FTP"_s, u".\\dados\\backup.zip"_s, u"FILE"_s, u"12345678000190"_s,
               u"Backup diario"_s, u""_s});
    ASSERT_TRUE(run.waitUntil([&] { return !run.retLines().isEmpty(); }, 10000));
    const QStringList waiting = run.retLines();
    peer.resume();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_THAT(waiting[0].toStdString(), StartsWith("AGUARDE Backup diario "));
    EXPECT_GT(waiting[0].size(), QStringLiteral("AGUARDE Backup diario ").size() + 6);

    ASSERT_FALSE(run.keepsRunning(30000));
    EXPECT_TRUE(run.endedNormally()) << run.standardError().toStdString();
    EXPECT_EQ(run.retBytes(), "OK\r\n");
    EXPECT_EQ(run.journalLines(), QStringList());
    const QString base = u"/www/ftpclientes/12345678000190"_s;
    EXPECT_EQ(peer.readRemote(base + u"/backup.zip"_s), data);
    EXPECT_EQ(peer.readRemote(base + u"/backup.md5"_s), md5Line(data));
    EXPECT_FALSE(QFile::exists(run.binFolder() + u"/backup.md5"_s));
    EXPECT_EQ(logLines(run).value(0), "");
}

// A "RET.TXT" that reads "OK" is not busy: the upload runs without a waiting line.
TEST(FtpMode, PreviousOkLetsTheUploadRunWithoutWaitingLine) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    pointAt(run, peer);
    run.writeWorkFile(u"matriz.rar"_s, "matriz");
    run.writeBinFile(u"RET.TXT"_s, "OK\r\n");

    peer.pause();
    run.start({u"FTP"_s, u"matriz.rar"_s, u"temp.rar"_s, u"1"_s, u"Matriz"_s});
    ASSERT_TRUE(run.waitUntil([&] { return QFile::exists(run.workFile(u"logFtp.txt"_s)); }));
    EXPECT_TRUE(run.keepsRunning(300));
    EXPECT_EQ(run.retBytes(), "OK\r\n");
    peer.resume();
    ASSERT_FALSE(run.keepsRunning(30000));
    EXPECT_EQ(run.retBytes(), "OK\r\n");
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/1/matriz.rar"_s), "matriz");
}

// A waiting line of another run: the program ends at once and touches nothing.
TEST(FtpMode, WaitingLineOfAnotherRunEndsAtOnce) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    pointAt(run, peer);
    run.writeWorkFile(u"backup.zip"_s, "data");
    const QByteArray waiting = "AGUARDE ENVIANDO EMAIL...\r\n";
    run.writeBinFile(u"RET.TXT"_s, waiting);

    ASSERT_TRUE(run.runToEnd({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"1"_s, u"B"_s}, 10000));
    EXPECT_TRUE(run.endedNormally());
    EXPECT_EQ(run.retBytes(), waiting);
    EXPECT_FALSE(QFile::exists(run.workFile(u"logFtp.txt"_s)));
    EXPECT_FALSE(QFile::exists(run.binFolder() + u"/backup.md5"_s));
    EXPECT_TRUE(peer.events().isEmpty());
    EXPECT_EQ(run.journalLines(), QStringList());
}

// The checks before the connection end the program with their error line.
TEST(FtpMode, MissingFileAndBlankTaxNumber) {
    const struct {
        QStringList arguments;
        QByteArray ret;
        QByteArray log;
    } cases[] = {
        {{u"FTP"_s, u"dados\\nada.zip"_s, u"FILE"_s, u""_s},
         "ERRO: O ARQUIVO INDICADO (dados\\nada.zip) N\xC3O EXISTE!\r\n",
         " erro: Arquivo nao existe -> dados\\nada.zip"},
        {{u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"  "_s},
         "ERRO: O PARAMETRO DE CNPJ ESTA VAZIO\r\n",
         " erro: Cnpj vazio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ret.toStdString());
        E2eRun run;
        run.writeWorkFile(u"backup.zip"_s, "data");
        ASSERT_TRUE(run.runToEnd(c.arguments, 10000));
        EXPECT_EQ(run.retBytes(), c.ret);
        const QList<QByteArray> log = logLines(run);
        ASSERT_EQ(log.size(), 3);
        EXPECT_EQ(log[0], "");
        EXPECT_TRUE(log[1].endsWith(" Incio: ------"));
        EXPECT_TRUE(log[2].endsWith(c.log)) << log[2].toStdString();
        EXPECT_EQ(run.journalLines(), QStringList());
    }
}

// The companion's name is the file's name less its last four characters plus ".md5".
TEST(FtpMode, CompanionNames) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    const struct {
        const char16_t* file;
        const char16_t* companion;
    } cases[] = {
        {u"backup.zip", u"backup.md5"},
        {u"copia.gz", u"copi.md5"},
        {u"a.gz", u".md5"},
    };
    for (const auto& c : cases) {
        const QString file = QString::fromUtf16(c.file);
        SCOPED_TRACE(file.toStdString());
        E2eRun run;
        pointAt(run, peer);
        const QByteArray data = file.toUtf8() + " content";
        run.writeWorkFile(file, data);
        ASSERT_TRUE(run.runToEnd({u"FTP"_s, file, u"FILE"_s, u"42"_s, u"C"_s}));
        EXPECT_EQ(run.retBytes(), "OK\r\n");
        const QString base = u"/www/ftpclientes/42/"_s;
        EXPECT_EQ(peer.readRemote(base + file), data);
        EXPECT_EQ(peer.readRemote(base + QString::fromUtf16(c.companion)), md5Line(data));
        EXPECT_TRUE(QFileInfo(run.binFolder()).dir().entryList({u"*.md5"_s}).isEmpty());
    }
}

// The size rule is applied before every line. A log of exactly 1 MiB takes the run's
// first (empty) line, and the next line finds it past 1 MiB: the new log begins with
// "Incio". One byte more and it goes before the first line, so the new log begins with the
// empty line.
TEST(FtpMode, LogIsDeletedOncePastOneMebibyte) {
    const struct {
        qint64 size;
        int lines;
        const char* firstLineEnd;
    } cases[] = {{1048576, 2, " Incio: ------"}, {1048577, 3, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        E2eRun run;
        run.writeWorkFile(u"logFtp.txt"_s, QByteArray(c.size, 'x'));
        ASSERT_TRUE(run.runToEnd({u"FTP"_s, u"nada.zip"_s, u"FILE"_s, u"1"_s}, 10000));
        const QList<QByteArray> log = logLines(run);
        ASSERT_EQ(log.size(), c.lines);
        EXPECT_TRUE(log[0].endsWith(c.firstLineEnd)) << log[0].toStdString();
        EXPECT_TRUE(log.last().endsWith(" erro: Arquivo nao existe -> nada.zip"));
    }
}

// The file named as the calling program writes it: a drive letter and other letter case.
// It is found on its mapped drive; the remote names keep the name as written.
TEST(FtpMode, FileOnAMappedDriveKeepsItsNameAsWritten) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    E2eRun run;
    pointAt(run, peer);
    run.writeWorkFile(u"dados/backup.zip"_s, "on drive C");
    run.mapDrive(u"c"_s, run.workFolder());

    ASSERT_TRUE(run.runToEnd({u"FTP"_s, u"C:\\DADOS\\Backup.ZIP"_s, u"FILE"_s, u"7"_s, u"B"_s}));

    EXPECT_EQ(run.retBytes(), "OK\r\n");
    EXPECT_THAT(peer.remoteNames(clientsFolder + u"/7"_s),
                ElementsAre(u"Backup.ZIP"_s, u"Backup.md5"_s));
    EXPECT_EQ(peer.readRemote(clientsFolder + u"/7/Backup.ZIP"_s), "on drive C");
}

// A server that refuses the renames: matriz.rar is not replaced, so the upload failed, with
// the server's reply in "RET.TXT" and the log; the pair stays under its temporary names.
TEST(FtpMode, RefusedRenamesAreAFailedUpload) {
    FtpPeer peer({.refuseRenames = true, .folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    peer.writeRemote(u"/www/ftpclientes/1/matriz.rar"_s, "anterior");
    peer.writeRemote(u"/www/ftpclientes/1/matriz.txt"_s, "ANTERIOR\r\n");
    E2eRun run;
    pointAt(run, peer);
    run.writeWorkFile(u"matriz.rar"_s, "nova");

    ASSERT_TRUE(run.runToEnd({u"FTP"_s, u"matriz.rar"_s, u"temp.rar"_s, u"1"_s, u"Matriz"_s}));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.retBytes(), "ERRO: 550 Not enough privileges.\r\n");
    const QList<QByteArray> log = logLines(run);
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[log.size() - 3].endsWith(" Renomeando o arquivo Temporario para Original."));
    EXPECT_TRUE(log[log.size() - 2].endsWith(" Erro ao enviar o arquivo: 550 Not enough "
                                             "privileges."));
    EXPECT_TRUE(log.last().contains(" Fim: "));
    for (const QByteArray& line : log) {
        EXPECT_FALSE(line.contains("Enviado com sucesso")) << line.toStdString();
    }
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/1/matriz.rar"_s), "anterior");
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/1/temp.rar"_s), "nova");
    EXPECT_EQ(run.readWorkFile(u"matriz.rar"_s), "nova");
}

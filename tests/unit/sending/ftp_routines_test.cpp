/*
 * Unit tests for the FTP helper routines, each run without a server. gerarMd5 digests a file,
 * gravarLogFtp appends lines to the log in the work folder, ProgressScale maps byte counts onto an
 * int progress bar, and FtpServerSettings::fromEnvironment reads the server from environment
 * variables. Temporary folders and a scoped environment isolate each test, so files and variables
 * do not leak between tests. The table-driven cases run every row through the same assertions, and
 * SCOPED_TRACE names the row that fails.
 */
#include "platform/system/error.h"
#include "sending/ftp_routines.h"
#include "sending/ftp_upload.h"
#include "sending/progress_scale.h"
#include "support/run_folders.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace Qt::StringLiterals;

TEST(GerarMd5, UpperCaseHexOfTheWholeFile) {
    TempFolder folder;
    EXPECT_EQ(gerarMd5(folder.write(u"abc"_s, "abc")), u"900150983CD24FB0D6963F7D28E17F72"_s);
    EXPECT_EQ(gerarMd5(folder.write(u"empty"_s, "")), u"D41D8CD98F00B204E9800998ECF8427E"_s);
    // Larger than one read.
    const QByteArray big(3 * 1024 * 1024 + 7, 'x');
    // At 3 MiB plus 7 bytes the digest must span several reads; the expected value is computed by
    // QCryptographicHash over the same bytes.
    EXPECT_EQ(gerarMd5(folder.write(u"big"_s, big)),
              QString::fromLatin1(
                  QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex().toUpper()));
    // A missing file throws Error rather than returning the digest of nothing.
    EXPECT_THROW(gerarMd5(folder.file(u"missing"_s)), Error);
}

TEST(GerarMd5, AFileBeingWrittenCannotBeDigested) {
    TempFolder folder;
    const QString path = folder.write(u"f"_s, "data");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
    // The exclusive non-blocking lock must succeed here, so gerarMd5 then meets a file already
    // locked through another handle and has to throw.
    ASSERT_EQ(::flock(writer.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(gerarMd5(path), Error);
}

// Blank texts are written as they are, without the date-time.
TEST(GravarLogFtp, BlankTextsHaveNoDate) {
    // RunFolders must exist before logging, because the log file is read back from folders.work.
    const RunFolders folders;
    gravarLogFtp(QString());
    gravarLogFtp(u"  "_s);
    gravarLogFtp(u"Conectado"_s);
    QFile log(folders.work.file(u"logFtp.txt"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each of the three writes ends in "\r\n", so splitting on '\n' leaves a fourth, empty piece
    // after the last line end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "\r");
    EXPECT_EQ(lines[1], "  \r");
    EXPECT_TRUE(lines[2].endsWith(" Conectado\r"));
    // Being more than six bytes longer than " Conectado\r" shows that a date-time prefix comes
    // before the text.
    EXPECT_GT(lines[2].size(), QByteArray(" Conectado\r").size() + 6);
}

// The log goes once it is past 1 MiB: one of exactly 1,048,576 bytes takes the line; one
// byte more and it is deleted first.
TEST(GravarLogFtp, DeletedOnlyPastOneMebibyte) {
    const RunFolders folders;
    const QByteArray full(1048576, 'x');
    folders.work.write(u"logFtp.txt"_s, full);
    gravarLogFtp(QString());
    QFile log(folders.work.file(u"logFtp.txt"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Exactly 1,048,576 bytes is not past the limit, so the file is kept and grows to 1,048,578
    // bytes with the empty line's "\r\n".
    EXPECT_EQ(log.readAll(), full + "\r\n");
    log.close();
    gravarLogFtp(u" "_s); // now 1,048,578 bytes: deleted first
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), " \r\n");
}

// A bar of 32-bit ints counts bytes up to 2 GiB - 1 and scales bigger files.
TEST(ProgressScale, BytesWhileTheyFitProportionsBeyond) {
    const struct {
        qint64 total;
        qint64 at;
        int maximum;
        int position;
    } cases[] = {
        {0, 0, 0, 0},
        {1000, 250, 1000, 250},
        {1000, 5000, 1000, 1000}, // never past the end
        {2147483647, 2147483647, 2147483647, 2147483647},
        {2147483648, 1073741824, 1073741824, 536870912}, // 2 GiB: halved
        {5LL << 30, 5LL << 29, 1789569706, 894784853},   // 5 GiB, at half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // For 5 GiB the maximum is 1789569706, and the halfway position 2.5 GiB maps to 894784853,
        // exactly half of that maximum.
        const ProgressScale scale(c.total);
        EXPECT_EQ(scale.maximum(), c.maximum);
        EXPECT_EQ(scale.position(c.at), c.position);
    }
}

// The environment points the upload elsewhere; empty or unusable values leave the
// program's own server.
TEST(FtpServerSettings, EnvironmentOverridesHostFallbackAndPort) {
    ScopedEnvironment environment;
    // The lambda clears all three variables first, so own holds the built-in values that the empty
    // and unusable rows fall back to.
    const FtpServerSettings own = [&] {
        environment.unset("VUZUVEVA_FTP_HOST");
        environment.unset("VUZUVEVA_FTP_FALLBACK");
        environment.unset("VUZUVEVA_FTP_PORT");
        return FtpServerSettings::fromEnvironment();
    }();
    EXPECT_FALSE(own.host.isEmpty());
    EXPECT_FALSE(own.fallbackHost.isEmpty());
    EXPECT_EQ(own.port, 21);
    EXPECT_EQ(own.timeoutMs, 60000);

    const struct {
        const char* host;
        const char* fallback;
        const char* port;
        QString expectedHost;
        QString expectedFallback;
        quint16 expectedPort;
    } cases[] = {
        {"relay.loja", "10.0.0.9", "2121", u"relay.loja"_s, u"10.0.0.9"_s, 2121},
        {"", "", "", own.host, own.fallbackHost, 21},
        {"h", "", "0", u"h"_s, own.fallbackHost, 21},
        {"h", "f", "65536", u"h"_s, u"f"_s, 21},
        {"h", "f", "21x", u"h"_s, u"f"_s, 21},
        {"h", "f", "65535", u"h"_s, u"f"_s, 65535},
    };
    // Ports "0", "65536" and "21x" are out of range or not numbers and give 21, while 65535, the
    // largest port, is kept; an empty fallback keeps the built-in one even when the host changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        environment.set("VUZUVEVA_FTP_HOST", c.host);
        environment.set("VUZUVEVA_FTP_FALLBACK", c.fallback);
        environment.set("VUZUVEVA_FTP_PORT", c.port);
        const FtpServerSettings settings = FtpServerSettings::fromEnvironment();
        EXPECT_EQ(settings.host, c.expectedHost);
        EXPECT_EQ(settings.fallbackHost, c.expectedFallback);
        EXPECT_EQ(settings.port, c.expectedPort);
    }
}

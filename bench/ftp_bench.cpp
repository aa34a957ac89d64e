// Upload throughput of FtpClient::put against `curl -T`, both to the same FTP server on
// 127.0.0.1 (tests/peers/ftp_server.py, pyftpdlib) in one run: a file of 200 MiB (or the
// size in MiB given as the first argument), five rounds by default (second argument), the
// uploads alternating. Prints each round and the medians, and our throughput as a share
// of curl's. A third column is the whole single-file upload of the FTP mode (digest,
// companion, both transfers, log, status line, the window's events pumped at every
// progress step), for information. Not a test: run it on purpose. Its files go to the
// temporary folder (TMPDIR): one in memory (TMPDIR=/dev/shm) keeps the disk out of the
// figures.
//
//   cmake --build build --target ftp_bench && TMPDIR=/dev/shm build/bench/ftp_bench [MiB] [rounds]
#include "platform/net/ftp_client.h"
#include "platform/system/folders.h"
#include "sending/ftp_upload.h"
#include "support/ftp_peer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds for one upload with the curl tool.
double curlUpload(const QString& file, quint16 port, const QString& name) {
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(u"curl"_s,
               {u"-sS"_s, u"--ftp-pasv"_s, u"--disable-epsv"_s, u"-u"_s, u"tavrin:270k48"_s,
                u"-T"_s, file, u"ftp://127.0.0.1:%1/%2"_s.arg(port).arg(name)});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        throw std::runtime_error("curl failed: " + curl.readAllStandardError().toStdString());
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Seconds for one upload with our client: connect, log in, STOR, QUIT, as curl does.
double clientUpload(const QString& file, quint16 port, const QString& name) {
    QElapsedTimer clock;
    clock.start();
    FtpClient client;
    client.setHost(u"127.0.0.1"_s);
    client.setPort(port);
    client.setUserName(u"tavrin"_s);
    client.setPassword(u"270k48"_s);
    client.connect();
    client.put(file, u"/"_s + name);
    client.disconnect();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// A window that only runs the pending events, as the real one does at each step.
struct PumpingView : FtpUploadView {
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void showProgress() override {}
    void showOutcome(const QString&, const QColor&, const QString&) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    void closeWindow() override {}
    void endProgram() override {}
};

// Seconds for the FTP mode's whole single-file upload of `file` (status files in `bin`).
double wholeUpload(const QString& file, quint16 port, const QString& bin) {
    folders::setExecutableForTesting(bin);
    QFile::remove(bin + u"/RET.TXT"_s);
    PumpingView view;
    QElapsedTimer clock;
    clock.start();
    FtpUpload upload({u"FTP"_s, file, u"FILE"_s, u"bench"_s, u"Bench"_s}, view,
                     {.host = u"127.0.0.1"_s, .fallbackHost = u"127.0.0.1"_s, .port = port});
    upload.run();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QFile ret(bin + u"/RET.TXT"_s);
    if (!ret.open(QIODevice::ReadOnly) || ret.readAll() != "OK\r\n") {
        throw std::runtime_error("the whole upload did not end in OK");
    }
    return seconds;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    if (mebibytes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: ftp_bench [MiB] [rounds]\n");
        return 2;
    }
    try {
        QTemporaryDir dir;
        FtpPeer server({.folders = {u"/www/ftpclientes"_s}});
        if (!server.start()) {
            throw std::runtime_error(server.errorText().toStdString());
        }
        const QString root = server.root();
        const QString bin = dir.filePath(u"bin"_s);
        QDir().mkpath(bin);
        QDir::setCurrent(dir.path()); // the upload's log goes here
        const QString file = dir.filePath(u"upload.bin"_s);
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly)) {
                throw std::runtime_error("cannot write the test file");
            }
            QByteArray block(1024 * 1024, '\0');
            for (qint64 i = 0; i < mebibytes; ++i) {
                for (qsizetype j = 0; j < block.size(); ++j) {
                    block[j] = static_cast<char>((i * 131 + j * 7 + j / 4096) & 0xFF);
                }
                out.write(block);
            }
        }
        const qint64 bytes = QFileInfo(file).size();
        const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);

        std::vector<double> ours;
        std::vector<double> curls;
        std::vector<double> wholes;
        std::printf("%lld MiB, %d rounds\n", static_cast<long long>(mebibytes), rounds);
        for (int round = 0; round < rounds; ++round) {
            // Who goes first changes every round, so that neither always meets a server
            // still busy writing the other's file.
            double curlSeconds = 0;
            double ourSeconds = 0;
            if (round % 2 == 0) {
                curlSeconds = curlUpload(file, server.port(), u"curl.bin"_s);
                ourSeconds = clientUpload(file, server.port(), u"ours.bin"_s);
            } else {
                ourSeconds = clientUpload(file, server.port(), u"ours.bin"_s);
                curlSeconds = curlUpload(file, server.port(), u"curl.bin"_s);
            }
            const double wholeSeconds = wholeUpload(file, server.port(), bin);
            if (QFileInfo(root + u"/ours.bin"_s).size() != bytes ||
                QFileInfo(root + u"/curl.bin"_s).size() != bytes) {
                throw std::runtime_error("an upload arrived incomplete");
            }
            curls.push_back(mib / curlSeconds);
            ours.push_back(mib / ourSeconds);
            wholes.push_back(mib / wholeSeconds);
            std::printf(
                "round %d: curl %.1f MiB/s, FtpClient %.1f MiB/s, whole upload %.1f MiB/s\n",
                round + 1, curls.back(), ours.back(), wholes.back());
        }
        const double curlMedian = median(curls);
        const double ourMedian = median(ours);
        std::printf("median: curl %.1f MiB/s, FtpClient %.1f MiB/s, ratio %.1f %%; whole upload "
                    "%.1f MiB/s\n",
                    curlMedian, ourMedian, 100.0 * ourMedian / curlMedian, median(wholes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ftp_bench: %s\n", e.what());
        return 1;
    }
}

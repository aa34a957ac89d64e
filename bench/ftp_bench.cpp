// Upload throughput of FtpClient::put against `curl -T`, both to the same FTP server on
// 127.0.0.1 (tests/peers/ftp_server.py, pyftpdlib) in one run: a file of 200 MiB (or the
// size in MiB given as the first argument), five rounds by default (second argument), the
// two uploads alternating. Prints each round and the medians, and our throughput as a
// share of curl's. Not a test: run it on purpose.
//
//   cmake --build build --target ftp_bench && build/bench/ftp_bench [MiB] [rounds]
#include "platform/net/ftp_client.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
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

// The peer in its own process; the first line of its output is its port.
class Server {
public:
    explicit Server(const QString& root) {
        process_.start(
            QStringLiteral(VUZUVEVA_SYSTEM_PYTHON),
            {QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/peers/ftp_server.py"), u"--root"_s, root});
        const QDeadlineTimer deadline(15000);
        while (!process_.canReadLine()) {
            if (deadline.hasExpired() || !process_.waitForReadyRead(500)) {
                if (deadline.hasExpired() || process_.state() != QProcess::Running) {
                    throw std::runtime_error("the FTP server did not start: " +
                                             process_.readAllStandardError().toStdString());
                }
            }
        }
        port_ = static_cast<quint16>(QString::fromLatin1(process_.readLine()).trimmed().toUInt());
    }
    ~Server() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    quint16 port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};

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
        const QString root = dir.filePath(u"root"_s);
        QDir().mkpath(root);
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
        Server server(root);

        std::vector<double> ours;
        std::vector<double> curls;
        std::printf("%lld MiB, %d rounds\n", static_cast<long long>(mebibytes), rounds);
        for (int round = 0; round < rounds; ++round) {
            const double curlSeconds = curlUpload(file, server.port(), u"curl.bin"_s);
            const double ourSeconds = clientUpload(file, server.port(), u"ours.bin"_s);
            if (QFileInfo(root + u"/ours.bin"_s).size() != bytes ||
                QFileInfo(root + u"/curl.bin"_s).size() != bytes) {
                throw std::runtime_error("an upload arrived incomplete");
            }
            curls.push_back(mib / curlSeconds);
            ours.push_back(mib / ourSeconds);
            std::printf("round %d: curl %.1f MiB/s, FtpClient %.1f MiB/s\n", round + 1,
                        curls.back(), ours.back());
        }
        const double curlMedian = median(curls);
        const double ourMedian = median(ours);
        std::printf("median: curl %.1f MiB/s, FtpClient %.1f MiB/s, ratio %.1f %%\n", curlMedian,
                    ourMedian, 100.0 * ourMedian / curlMedian);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ftp_bench: %s\n", e.what());
        return 1;
    }
}

// Sends one e-mail with a large attachment through our sender (the e-mail thread, as the
// EMAIL mode runs it) and the same message through `curl --upload-file`, against the test
// SMTP server (tests/peers/smtp_server.py) on 127.0.0.1, alternating, and prints the time
// and peak memory of each run and their medians. Each send is a process of its own, so
// its time includes starting up, and its peak is its own.
//
// Usage: email_bench [message-MB] [runs] [--store]
//          message-MB  size of the message on the wire, default 14
//          runs        sends of each kind, default 5
//          --store     the server keeps every message (as the tests' server does);
//                      by default it reads the whole message and keeps only its size
//        email_bench --list <entries> [runs]
//          one send whose attachment list has that many entries (naming no file, so the
//          message stays small): the time the list costs, without curl
//        email_bench --send <port> <attachments> <folder>   one send (used by the bench);
//          <attachments> is the attachment text, or @file for the text held in a file

#include "platform/net/mime_message.h"
#include "platform/system/folders.h"
#include "sending/email_thread.h"
#include "support/smtp_peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

using namespace Qt::StringLiterals;

extern char** environ;

namespace {

const QString sender = u"loja@vendas.test"_s;
const QString recipient = u"ana@cliente.test"_s;
const QString subject = u"Relatório mensal"_s;
const QString body = u"Prezada Ana,|segue o relatório do mês.|Atenciosamente"_s;

// The form the send reports to: its close ends the program, as the launcher's does.
class EndOnClose : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool close() {
        QCoreApplication::quit();
        return true;
    }
};

// KiB from a line of /proc/self/status ("VmHWM:", "VmRSS:").
long statusKib(const char* key) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                .trimmed()
                .split(' ')[0]
                .toLong();
        }
    }
    return -1;
}

// The child: one send through the e-mail thread; prints the resident memory before the
// send and the process's peak.
int sendOnce(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString port = QString::fromLocal8Bit(argv[2]);
    QString attachment = QString::fromLocal8Bit(argv[3]);
    if (attachment.startsWith(u'@')) {
        QFile list(attachment.mid(1));
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(attachment));
            return 1;
        }
        attachment = QString::fromUtf8(list.readAll());
    }
    const QString folder = QString::fromLocal8Bit(argv[4]);
    folders::setExecutableForTesting(folder);
    QDir::setCurrent(folder);
    QFile::remove(folder + u"/RET.TXT"_s);

    const long before = statusKib("VmRSS:");
    EndOnClose form;
    auto* thread = new TEmail({.pTO = recipient,
                               .pSENHA = u"s3nh4"_s,
                               .pFROM = sender,
                               .pTITULO = subject,
                               .pCORPO = body,
                               .pANEXO = attachment,
                               .pPORTA = port,
                               .pSMTP = u"127.0.0.1"_s},
                              &form);
    thread->Resume();
    QCoreApplication::exec();

    QFile ret(folder + u"/RET.TXT"_s);
    const QByteArray status = ret.open(QIODevice::ReadOnly) ? ret.readAll() : QByteArray();
    std::printf("%ld %ld\n", before, statusKib("VmHWM:"));
    if (!status.startsWith("OK:")) {
        std::fprintf(stderr, "send failed: %s\n", status.constData());
        return 1;
    }
    return 0;
}

struct Run {
    double seconds = 0;
    long peakKib = 0;
    QByteArray output;
};

// Runs a program to its end: wall time from start to end, and its peak resident memory as
// /usr/bin/time sees it (a child spawned straight from here would count this process's
// memory as its own: the peak survives exec).
Run runProgram(QStringList arguments, const QString& peakFile) {
    arguments = QStringList{u"/usr/bin/time"_s, u"-f"_s, u"%M"_s, u"-o"_s, peakFile} + arguments;
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    for (QByteArray& item : storage) {
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Run run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile peak(peakFile);
    run.peakKib = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toLong() : -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return run;
}

template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Sends with an attachment list of `entries` items, each naming a file that does not
// exist, and prints the times.
int measureList(int entries, int runs) {
    QTemporaryDir work;
    QStringList items;
    for (int i = 1; i <= entries; ++i) {
        items.append(u".\\dav\\anexo%1.pdf"_s.arg(i, 5, 10, QChar(u'0')));
    }
    const QString list = work.filePath(u"list.txt"_s);
    writeFile(list, items.join(u'|').toUtf8());
    SmtpPeer peer({.discardData = true});
    if (!peer.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(peer.errorText()));
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Run run = runProgram({QCoreApplication::applicationFilePath(), u"--send"_s,
                                    QString::number(peer.port()), u'@' + list, work.path()},
                                   work.filePath(u"peak"_s));
        times.push_back(run.seconds);
        std::printf("run %d  %d list entries: %.3f s\n", i + 1, entries, run.seconds);
        std::fflush(stdout);
    }
    std::printf("median  %.3f s\n", median(times));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && QByteArrayView(argv[1]) == "--send") {
        return sendOnce(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == u"--list"_s) {
        return measureList(arguments.value(1).toInt(), arguments.value(2, u"3"_s).toInt());
    }
    const bool store = arguments.removeAll(u"--store"_s) > 0;
    const double megabytes = arguments.size() > 0 ? arguments.at(0).toDouble() : 14.0;
    const int runs = arguments.size() > 1 ? arguments.at(1).toInt() : 5;

    QTemporaryDir work;
    // Base64 with a line end every 76 characters makes 78 bytes of every 57.
    const auto attachmentSize = static_cast<qsizetype>(megabytes * 1e6 * 57 / 78);
    QByteArray bytes(attachmentSize, 0);
    QRandomGenerator random(20250306);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()),
                     static_cast<qsizetype>(bytes.size() / sizeof(quint32)));
    const QString attachment = work.filePath(u"relatorio.pdf"_s);
    writeFile(attachment, bytes);

    // The same message, as our builder writes it, for curl to upload.
    MimeMessage message;
    message.setFrom(sender);
    message.addTo(recipient);
    message.setSubject(subject);
    message.setBodyText(QString(body).replace(u'|', u'\r'));
    message.addAttachment(attachment, bytes);
    QByteArray encoded = message.encode();
    bytes = {};
    const QString eml = work.filePath(u"message.eml"_s);
    writeFile(eml, encoded);
    const qsizetype messageSize = encoded.size();
    encoded = {};

    SmtpPeer peer({.discardData = !store});
    if (!peer.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(peer.errorText()));
        return 1;
    }
    const QString port = QString::number(peer.port());
    std::printf("message %.2f MB (attachment %.2f MB), %d runs each, server %s\n",
                static_cast<double>(messageSize) / 1e6, static_cast<double>(attachmentSize) / 1e6,
                runs, store ? "storing every message" : "keeping sizes only");

    std::vector<double> oursTimes, curlTimes;
    std::vector<long> oursPeaks, curlPeaks, oursBefore;
    for (int i = 0; i < runs; ++i) {
        const QString peakFile = work.filePath(u"peak"_s);
        const Run ours = runProgram(
            {QCoreApplication::applicationFilePath(), u"--send"_s, port, attachment, work.path()},
            peakFile);
        const QList<QByteArray> figures = ours.output.trimmed().split(' ');
        oursBefore.push_back(figures.value(0).toLong());
        const Run curl = runProgram({u"curl"_s, u"-sS"_s, u"--url"_s, u"smtp://127.0.0.1:"_s + port,
                                     u"--mail-from"_s, sender, u"--mail-rcpt"_s, recipient,
                                     u"--upload-file"_s, eml},
                                    peakFile);
        oursTimes.push_back(ours.seconds);
        oursPeaks.push_back(ours.peakKib);
        curlTimes.push_back(curl.seconds);
        curlPeaks.push_back(curl.peakKib);
        std::printf("run %d  ours %.3f s (peak %.1f MiB)  curl %.3f s (peak %.1f MiB)\n", i + 1,
                    ours.seconds, static_cast<double>(ours.peakKib) / 1024, curl.seconds,
                    static_cast<double>(curl.peakKib) / 1024);
        std::fflush(stdout);
        for (const QString& name : QDir(peer.folder()).entryList({u"*.json"_s}, QDir::Files)) {
            QFile::remove(peer.folder() + u'/' + name);
        }
    }
    const double ours = median(oursTimes);
    const double curl = median(curlTimes);
    const double oursPeak = static_cast<double>(median(oursPeaks)) / 1024;
    const double before = static_cast<double>(median(oursBefore)) / 1024;
    const double messageMib = static_cast<double>(messageSize) / 1024 / 1024;
    std::printf("median  ours %.3f s  curl %.3f s  ratio %.2f\n", ours, curl, ours / curl);
    std::printf("peak    ours %.1f MiB (%.1f MiB before the send, so %.1f MiB for it: %.2fx "
                "the message's %.1f MiB)  curl %.1f MiB\n",
                oursPeak, before, oursPeak - before, (oursPeak - before) / messageMib, messageMib,
                static_cast<double>(median(curlPeaks)) / 1024);
    return 0;
}

#include "email_bench.moc"

/*
 * Sets up a real PDF printer for printing tests and collects the files it prints. The constructor
 * first checks that lpadmin and the cups-pdf backend exist. As root it starts a private cupsd in a
 * temporary folder, with its own cups-pdf configuration and default queue; otherwise it uses the
 * system's queue under an exclusive per-user file lock. beginPrint() records the PDFs already in
 * the output folder, and takeOutputs() polls lpstat until the queue is empty, then moves only the
 * new files. An empty reason_ means the printer is usable; the destructor releases the lock,
 * removes the backend configuration and stops the scheduler.
 */
#include "support/cups_pdf_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a CUPS command line tool; true when it ends with status 0.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds; a tool still running then is killed and counts as a failure.
    if (!process.waitForFinished(30000)) {
        process.kill();
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput() +
                                         process.readAllStandardError());
    }
    // A crash and a nonzero status both count as failure. When asked, the output holds standard
    // output followed by standard error.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString homeOfUser() {
    // Uses the password database entry of the real uid and falls back to QDir::homePath() when
    // there is none.
    const passwd* account = getpwuid(getuid());
    return account != nullptr ? QString::fromLocal8Bit(account->pw_dir) : QDir::homePath();
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    // A short write counts as failure, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

CupsPdfPrinter& CupsPdfPrinter::use() {
    // A function-local static is built on the first call and destroyed at exit, so the scheduler
    // and the lock last for the whole process.
    static CupsPdfPrinter printer;
    return printer;
}

// This default folder serves the system queue; startPrivateScheduler() replaces it with a folder
// of its own.
CupsPdfPrinter::CupsPdfPrinter() : outputFolder_(homeOfUser() + u"/PDF"_s) {
    if (QStandardPaths::findExecutable(u"lpadmin"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty() ||
        !QFileInfo::exists(u"/usr/lib/cups/backend/cups-pdf"_s)) {
        reason_ = u"CUPS or its cups-pdf backend is not installed (scripts/setup installs "
                  u"cups and printer-driver-cups-pdf)."_s;
        return;
    }
    // Root gets a private scheduler, and every other user gets the shared system queue. On
    // failure, reason_ keeps what the chosen method wrote.
    if (getuid() == 0 ? startPrivateScheduler() : useSystemQueue()) {
        reason_.clear();
    }
}

CupsPdfPrinter::~CupsPdfPrinter() {
    // Closing the descriptor releases the flock, so a waiting test process can go on.
    if (queueLock_ >= 0) {
        ::close(queueLock_);
    }
    if (!backendConfig_.isEmpty()) {
        QFile::remove(backendConfig_);
    }
    if (scheduler_) {
        scheduler_->terminate();
        // Sends a polite stop first and kills only if cupsd has not ended after 5 seconds.
        if (!scheduler_->waitForFinished(5000)) {
            scheduler_->kill();
            scheduler_->waitForFinished(5000);
        }
    }
}

bool CupsPdfPrinter::startPrivateScheduler() {
    root_ = std::make_unique<QTemporaryDir>();
    const QString dir = root_->path();
    for (const char16_t* sub : {u"spool", u"tmp", u"cache", u"state", u"log", u"ppd"}) {
        QDir(dir).mkpath(QString::fromUtf16(sub));
    }
    // The filters run as the scheduler's unprivileged user and write their temporary files.
    QFile::setPermissions(dir + u"/tmp"_s, QFileDevice::Permissions(0x7777));
    // Qt's hex permission digits run owner, user, group, other: 0x7777 lets everyone use tmp, and
    // 0x7755 gives group and others read and search only.
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7755));
    const QString socket = dir + u"/cups.sock"_s;
    // cupsd listens only on a socket inside the temporary folder and lets anyone administer, while
    // cups-files.conf roots all its files there.
    const bool written =
        writeText(dir + u"/cupsd.conf"_s,
                  "Listen " + socket.toLocal8Bit() +
                      "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n") &&
        writeText(dir + u"/cups-files.conf"_s,
                  (u"ServerRoot "_s + dir + u"\nRequestRoot "_s + dir + u"/spool\nTempDir "_s +
                   dir + u"/tmp\nCacheDir "_s + dir + u"/cache\nStateDir "_s + dir +
                   u"/state\nErrorLog "_s + dir + u"/log/error_log\nAccessLog "_s + dir +
                   u"/log/access_log\nPageLog "_s + dir + u"/log/page_log\nSystemGroup root\n"_s)
                      .toLocal8Bit());
    if (!written) {
        reason_ = u"The configuration of a private CUPS scheduler cannot be written."_s;
        return false;
    }
    scheduler_ = std::make_unique<QProcess>();
    scheduler_->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as a child, so this QProcess can later stop it.
    scheduler_->start(u"cupsd"_s, {u"-f"_s, u"-c"_s, dir + u"/cupsd.conf"_s, u"-s"_s,
                                   dir + u"/cups-files.conf"_s});
    if (!scheduler_->waitForStarted(10000)) {
        reason_ = u"cupsd cannot be started: "_s + scheduler_->errorString();
        return false;
    }
    // Must be set before any CUPS call in the process.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // Polls for the socket every 100 ms, for at most 10 seconds.
    for (int attempt = 0; attempt < 100 && !QFileInfo::exists(socket); ++attempt) {
        QThread::msleep(100);
    }
    QString output;
    // The socket must exist and cupsd must still be running; the merged output explains any
    // failure.
    if (!QFileInfo::exists(socket) || scheduler_->state() != QProcess::Running) {
        reason_ = u"cupsd did not come up: "_s + QString::fromLocal8Bit(scheduler_->readAll());
        return false;
    }
    // cups-pdf reads /etc/cups/cups-pdf-<name>.conf for a device "cups-pdf:/<name>": a name of
    // this process's own sends its outputs to a folder of its own, so that test processes
    // printing at the same time never see each other's files.
    const QString backendName = u"vuzuveva%1"_s.arg(QCoreApplication::applicationPid());
    outputFolder_ = dir + u"/out"_s;
    QDir(dir).mkpath(u"out"_s);
    QFile::setPermissions(outputFolder_, QFileDevice::Permissions(0x7777));
    backendConfig_ = u"/etc/cups/cups-pdf-%1.conf"_s.arg(backendName);
    if (!writeText(backendConfig_, "Out " + outputFolder_.toLocal8Bit() + "\n")) {
        reason_ = u"The cups-pdf configuration %1 cannot be written."_s.arg(backendConfig_);
        // Cleared so that the destructor does not remove a file this call did not write.
        backendConfig_.clear();
        return false;
    }
    const QString queue = QString::fromLatin1(queueName);
    // The first call adds an enabled queue on the per-process device with the cups-pdf PPD, and
    // the second makes it the default. The output of the failing call becomes the reason.
    if (!run(u"lpadmin"_s,
             {u"-p"_s, queue, u"-E"_s, u"-v"_s, u"cups-pdf:/"_s + backendName, u"-P"_s,
              u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s},
             &output) ||
        !run(u"lpadmin"_s, {u"-d"_s, queue}, &output)) {
        reason_ = u"The cups-pdf queue cannot be added: "_s + output;
        return false;
    }
    return true;
}

bool CupsPdfPrinter::useSystemQueue() {
    QString output;
    const QString queue = QString::fromLatin1(queueName);
    // The queue must exist and its device line must name the cups-pdf backend.
    if (!run(u"lpstat"_s, {u"-v"_s, queue}, &output) || !output.contains(u"cups-pdf:"_s)) {
        reason_ = u"Not running as root (no private CUPS scheduler) and the system's scheduler "
                  u"has no cups-pdf queue \"%1\" (scripts/setup adds it): "_s.arg(queue) +
                  output.trimmed();
        return false;
    }
    // One process at a time prints to the shared queue and reads its shared folder.
    const QByteArray lockPath = "/tmp/vuzuveva-cups-pdf-" + QByteArray::number(getuid()) + ".lock";
    // O_CLOEXEC keeps started programs from inheriting the lock. LOCK_EX blocks until another
    // holder closes its descriptor.
    queueLock_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (queueLock_ < 0 || ::flock(queueLock_, LOCK_EX) != 0) {
        reason_ = u"The lock of the shared queue (%1) cannot be taken."_s.arg(
            QString::fromLocal8Bit(lockPath));
        return false;
    }
    qputenv("LPDEST", queueName);
    qputenv("PRINTER", queueName);
    return true;
}

QStringList CupsPdfPrinter::newOutputs() const {
    QStringList found;
    const QFileInfoList files =
        QDir(outputFolder_).entryInfoList({u"*.pdf"_s}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        if (!before_.contains(file.fileName())) {
            found.append(file.absoluteFilePath());
        }
    }
    return found;
}

bool CupsPdfPrinter::queueIdle() const {
    QString output;
    // Empty output from lpstat -o means no job of the queue is still pending.
    return run(u"lpstat"_s, {u"-o"_s, QString::fromLatin1(queueName)}, &output) &&
           output.trimmed().isEmpty();
}

void CupsPdfPrinter::beginPrint() {
    before_ = QDir(outputFolder_).entryList({u"*.pdf"_s}, QDir::Files);
}

QStringList CupsPdfPrinter::takeOutputs(const QString& folder, int timeLimitMs) {
    QStringList outputs;
    // Polls every 200 ms, so the default 60000 ms allows up to 300 checks. If the queue never goes
    // idle, nothing is moved and the answer is empty.
    for (int waited = 0; waited < timeLimitMs; waited += 200) {
        QThread::msleep(200);
        if (queueIdle()) {
            outputs = newOutputs();
            break;
        }
    }
    QStringList moved;
    for (const QString& output : outputs) {
        const QString target = QDir(folder).filePath(QFileInfo(output).fileName());
        // A rename fails across file systems, so copy and remove is the fallback. A file that
        // neither way moves is left out of the answer.
        if (QFile::rename(output, target) ||
            (QFile::copy(output, target) && QFile::remove(output))) {
            moved.append(target);
        }
    }
    return moved;
}

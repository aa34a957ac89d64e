/*
 * Runs the copied tool binary in a child process inside a temporary tree and lets tests inspect
 * what it left there. The constructor builds the bin, work and wine folders under root_, copies
 * the binary into bin and prepares environment_. The setters change environment_ and
 * unprivileged_, which take effect only at the next start(). start() replaces process_ with a new
 * QProcess, so accessors such as exitCode() and standardError() describe the latest run.
 * errorOutput_ collects the error output read so far, and sanitizer reports in it are checked
 * before each new start and again in the destructor.
 */
#include "support/e2e_run.h"

#include "platform/text/windows1252.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the whole file. A file that is missing or cannot be opened gives an empty array, so
// callers cannot tell these cases apart.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The unprivileged user of Debian's base system.
constexpr uid_t nobody = 65534;

// Gives group and others the rights the owner has, on `path` itself.
void shareOwnerRights(const QString& path) {
    // The "User" flags tell what the current user (maybe root, who may read anything) may
    // do; setPermissions would turn them into owner rights.
    const QFileDevice::Permissions permissions =
        QFile::permissions(path) &
        ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // Bits are only ever added, never removed. For example, 0600 becomes 0666 and 0700 becomes
    // 0777, while 0200 becomes 0222 and so stays unreadable for everyone.
    QFileDevice::Permissions shared = permissions;
    const std::pair<QFileDevice::Permission, QFileDevice::Permissions> rights[] = {
        {QFileDevice::ReadOwner, QFileDevice::ReadGroup | QFileDevice::ReadOther},
        {QFileDevice::WriteOwner, QFileDevice::WriteGroup | QFileDevice::WriteOther},
        {QFileDevice::ExeOwner, QFileDevice::ExeGroup | QFileDevice::ExeOther},
    };
    for (const auto& [owner, others] : rights) {
        if (permissions.testFlag(owner)) {
            shared |= others;
        }
    }
    // The call is skipped when no bit changes. A failed change ends start() with an exception.
    if (shared != permissions && !QFile::setPermissions(path, shared)) {
        throw std::runtime_error("cannot open the run's folder to the unprivileged user");
    }
}

} // namespace

// The folders must exist before the binary is copied into bin. QFile::copy does not overwrite, so
// the copy fails if bin already holds a file of that name.
E2eRun::E2eRun() : environment_(QProcessEnvironment::systemEnvironment()) {
    QDir().mkpath(binFolder());
    QDir().mkpath(workFolder());
    // dosdevices is created empty so that mapDrive can place its links in it.
    QDir().mkpath(winePrefix() + u"/dosdevices"_s);
    const QString binary = binFolder() + u"/vuzuveva"_s;
    if (!QFile::copy(QStringLiteral(VUZUVEVA_BINARY), binary)) {
        throw std::runtime_error("cannot copy the vuzuveva binary");
    }
    // These values are added on top of the test process's own environment and replace any value it
    // had. withoutDisplay removes the first two again.
    environment_.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment_.insert(u"VUZUVEVA_JOURNAL"_s, root_.file(u"journal.txt"_s));
    environment_.insert(u"WINEPREFIX"_s, winePrefix());
    // A runtime folder of the run's own, private as Qt wants it (else Qt says so on stderr).
    const QString runtime = root_.file(u"runtime"_s);
    QDir().mkpath(runtime);
    // Mode 0700 is set explicitly, whatever the umask gave mkpath.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment_.insert(u"XDG_RUNTIME_DIR"_s, runtime);
}

// A run still going is killed first. The check then reads the rest of its error output, so a
// report from the last run fails the test.
E2eRun::~E2eRun() {
    if (running()) {
        stop();
    }
    checkSanitizerReports();
}

// Nothing is checked before the first start. standardError() moves any unread bytes into
// errorOutput_, so the whole output of the current process is searched. Only one failure is added,
// for the first mark found, and it carries the full output.
void E2eRun::checkSanitizerReports() const {
    if (!process_) {
        return;
    }
    // The reports of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; a
    // notice such as "Unable to get registers from thread" is none.
    const QByteArray output = standardError().toLocal8Bit();
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (output.contains(mark)) {
            ADD_FAILURE() << "the tool reported a sanitizer finding:\n" << output.toStdString();
            return;
        }
    }
}

QString E2eRun::binFolder() const {
    return root_.file(u"bin"_s);
}

QString E2eRun::workFolder() const {
    return root_.file(u"work"_s);
}

QString E2eRun::winePrefix() const {
    return root_.file(u"wine"_s);
}

QString E2eRun::workFile(const QString& relative) const {
    return workFolder() + u'/' + relative;
}

QString E2eRun::writeWorkFile(const QString& relative, const QByteArray& bytes) const {
    return root_.write(u"work/"_s + relative, bytes);
}

QByteArray E2eRun::readWorkFile(const QString& relative) const {
    return root_.read(u"work/"_s + relative);
}

QString E2eRun::writeBinFile(const QString& name, const QByteArray& bytes) const {
    return root_.write(u"bin/"_s + name, bytes);
}

// A Wine drive is a symbolic link named like "z:" in dosdevices, and the letter is lowercased, so
// "Z" also gives "z:". An earlier link is removed first because QFile::link does not replace an
// existing file.
void E2eRun::mapDrive(const QString& letter, const QString& folder) const {
    const QString link = winePrefix() + u"/dosdevices/"_s + letter.toLower() + u':';
    QFile::remove(link);
    if (!QFile::link(folder, link)) {
        throw std::runtime_error("cannot map a drive letter");
    }
}

void E2eRun::setEnvironment(const QString& name, const QString& value) {
    environment_.insert(name, value);
}

void E2eRun::removeEnvironment(const QString& name) {
    environment_.remove(name);
}

// Removes both the offscreen setting and the journal path set by the constructor, and also the
// display variables inherited from the test process. Every later start() uses the trimmed
// environment.
void E2eRun::withoutDisplay() {
    for (const QString& name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VUZUVEVA_JOURNAL"_s}) {
        environment_.remove(name);
    }
}

// Only start() reads this flag, so it affects the next start and every one after it.
void E2eRun::runUnprivileged() {
    unprivileged_ = true;
}

// The previous run's output is checked before errorOutput_ is cleared and process_ is replaced, so
// a report from that run is not lost.
void E2eRun::start(const QStringList& arguments) {
    checkSanitizerReports(); // of the run before, if any
    errorOutput_.clear();
    process_ = std::make_unique<QProcess>();
    // Permissions are shared and the user is switched only when the tests run as root, since only
    // root may switch to another user. For any other user the flag changes nothing.
    if (unprivileged_ && geteuid() == 0) {
        // The root and every entry under it, hidden ones included, are shared again at each start,
        // so files a test wrote between starts are covered too.
        shareOwnerRights(root_.path());
        QDirIterator entries(root_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            // A link is left alone: its rights are those of what it names, maybe outside.
            if (!entries.nextFileInfo().isSymLink()) {
                shareOwnerRights(entries.filePath());
            }
        }
        // Supplementary groups and the group are dropped while the child is still root, because
        // after setuid it could no longer change them. On any failure the child ends with status
        // 126 instead of running the tool.
        process_->setChildProcessModifier([] {
            // In the child, before the tool starts: without these it would run as root.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                _exit(126);
            }
        });
    }
    process_->setProcessEnvironment(environment_);
    process_->setWorkingDirectory(workFolder());
    // Output and error stay apart, and only the error channel is read, by standardError().
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(binFolder() + u"/vuzuveva"_s, arguments);
    // Failing to start within 10 s throws rather than returning false.
    if (!process_->waitForStarted(10000)) {
        throw std::runtime_error("the vuzuveva binary did not start");
    }
}

// On time-out the tool is killed and false is returned. The accessors then describe the killed
// process.
bool E2eRun::runToEnd(const QStringList& arguments, int timeLimitMs) {
    start(arguments);
    if (process_->waitForFinished(timeLimitMs)) {
        return true;
    }
    stop();
    return false;
}

// The condition is checked before any wait, so a condition that already holds returns at once.
// Each round waits at most 50 ms. With a limit of 100 ms and a condition that never holds, checks
// fall at about 0, 50, 100 and 150 ms, and false comes at the first check past 100.
bool E2eRun::waitUntil(const std::function<bool()>& condition, int timeLimitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeLimitMs) {
            return false;
        }
        // Waiting on the process, rather than sleeping, lets it notice that the tool ended,
        // so a condition on running() can come true.
        if (running()) {
            process_->waitForFinished(50);
        } else {
            QThread::msleep(50);
        }
    }
    return true;
}

// Returns false at once when no run was started. Otherwise a tool that ends within ms makes
// waitForFinished succeed and the result false. running() also gives false when the wait fails
// because the process had already ended.
bool E2eRun::keepsRunning(int ms) {
    return process_ && !process_->waitForFinished(ms) && running();
}

// Kills the tool, giving it no chance to clean up, and waits up to 10 s. Nothing happens when no
// run is going.
void E2eRun::stop() {
    if (running()) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

bool E2eRun::running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

// Also returns 0 once the tool has ended, even though process_ is kept.
qint64 E2eRun::processId() const {
    return running() ? process_->processId() : 0;
}

// False while the tool runs, before any start, and after a kill or crash.
bool E2eRun::endedNormally() const {
    return process_ && !running() && process_->exitStatus() == QProcess::NormalExit;
}

int E2eRun::exitCode() const {
    return process_ ? process_->exitCode() : -1;
}

// The method is const but fills the mutable errorOutput_. QProcess hands out each byte once, so
// every call appends what arrived since the last read and decodes the whole buffer. Repeated calls
// therefore return growing text, and the sanitizer check still sees bytes a test already read.
QString E2eRun::standardError() const {
    if (process_) {
        errorOutput_ += process_->readAllStandardError();
    }
    return QString::fromLocal8Bit(errorOutput_);
}

bool E2eRun::retExists() const {
    return QFile::exists(binFolder() + u"/RET.TXT"_s);
}

QByteArray E2eRun::retBytes() const {
    return readAll(binFolder() + u"/RET.TXT"_s);
}

QStringList E2eRun::retLines() const {
    // One trailing CR LF is dropped so it adds no empty last line. For example, "A\r\nB\r\n" gives
    // ["A", "B"], "A\r\n\r\n" gives ["A", ""], and an empty or missing file gives no lines.
    QString text = windows1252::decode(retBytes());
    if (text.endsWith(u"\r\n"_s)) {
        text.chop(2);
    }
    return text.isEmpty() ? QStringList() : text.split(u"\r\n"_s);
}

QString E2eRun::journalFile() const {
    return root_.file(u"journal.txt"_s);
}

// The same rule applies with LF: "x\n" gives ["x"], and a missing journal gives no lines. A CR
// before the LF would stay in its line.
QStringList E2eRun::journalLines() const {
    QString text = QString::fromUtf8(readAll(root_.file(u"journal.txt"_s)));
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

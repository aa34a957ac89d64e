#include "platform/system/replacing_file.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        return u"."_s;
    }
    return slash == 0 ? u"/"_s : path.left(slash);
}

QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The final file that `path` names, symbolic links followed (at most as deep as the
// system follows them); a link into nothing names the file it would create.
QString followLinks(const QString& path, const QString& shown) {
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(encoded(current).constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(encoded(current).constData(), target.data(),
                                          static_cast<size_t>(target.size()));
        if (length < 0) {
            return current;
        }
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        current = next.startsWith(u'/') ? next : folderOf(current) + u'/' + next;
    }
    throw Error(u"Não foi possível gravar o arquivo \"%1\": %2."_s.arg(shown, systemReason(ELOOP)));
}

// The process's umask, read without changing it (umask() would, for every thread).
mode_t currentUmask() {
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(mask);
                }
            }
        }
    }
    return 022;
}

QString hiddenNameBeside(const QString& target) {
    return folderOf(target) + u"/."_s + nameOf(target) + u'.' +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path, const QString& shownName)
    : shown_(shownName.isEmpty() ? path : shownName) {
    target_ = followLinks(path, shown_);
    struct stat status {};
    if (::stat(encoded(target_).constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            throw Error(u"Não foi possível gravar o arquivo \"%1\": o caminho não é um arquivo "
                        "comum (é uma pasta, um dispositivo ou uma fila)."_s.arg(shown_));
        }
        keptMode_ = static_cast<int>(status.st_mode & 07777);
    }
    const QByteArray folder = encoded(folderOf(target_));
    fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a hidden name beside the target instead.
        unnamed_ = false;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            hiddenName_ = hiddenNameBeside(target_);
            fd_ = ::open(encoded(hiddenName_).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC,
                         0666);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
    }
    if (fd_ < 0) {
        throw Error(
            u"Não foi possível criar o arquivo \"%1\": %2."_s.arg(shown_, systemReason(errno)));
    }
    const mode_t mode = keptMode_ >= 0 ? static_cast<mode_t>(keptMode_) : (0666 & ~currentUmask());
    ::fchmod(fd_, mode);
    file_ = new QFile;
    file_->open(fd_, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

ReplacingFile::~ReplacingFile() {
    delete file_;
    if (fd_ >= 0) {
        ::close(fd_);
        if (!unnamed_) {
            ::unlink(encoded(hiddenName_).constData());
        }
    }
}

QFile& ReplacingFile::file() {
    return *file_;
}

QString ReplacingFile::openPath() const {
    return u"/proc/self/fd/%1"_s.arg(fd_);
}

void ReplacingFile::write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWriting(errno);
        }
        data += written;
        size -= written;
    }
}

void ReplacingFile::failWriting(int error) const {
    throw Error(
        u"Não foi possível gravar o arquivo \"%1\": %2."_s.arg(shown_, systemReason(error)));
}

void ReplacingFile::commit() {
    if (fd_ < 0) {
        throw Error(u"O arquivo \"%1\" já foi gravado."_s.arg(shown_));
    }
    QString placed = hiddenName_;
    if (unnamed_) {
        // Give the complete file a hidden name beside the target, then rename it over.
        const QByteArray self = encoded(openPath());
        int result = -1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            placed = hiddenNameBeside(target_);
            result = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(placed).constData(),
                              AT_SYMLINK_FOLLOW);
            if (result == 0 || errno != EEXIST) {
                break;
            }
        }
        if (result != 0) {
            failWriting(errno);
        }
    }
    if (::rename(encoded(placed).constData(), encoded(target_).constData()) != 0) {
        const int error = errno;
        ::unlink(encoded(placed).constData());
        failWriting(error);
    }
    delete file_;
    file_ = nullptr;
    ::close(fd_);
    fd_ = -1;
}

void ReplacingFile::writeThroughPath(const std::function<bool(const QByteArray& path)>& save,
                                     QByteArrayView tail) {
    errno = 0;
    const bool saved = save(encoded(openPath()));
    // A library that writes through the C library's buffered files reports a failed write
    // as its own error, or not at all when the failure came with the last flush at its
    // close; either way the system's reason is still in errno.
    const int error = errno;
    if (!saved || !endsWith(tail)) {
        failWriting(error != 0 ? error : EIO);
    }
}

bool ReplacingFile::endsWith(QByteArrayView tail) const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || status.st_size < tail.size()) {
        return false;
    }
    QByteArray last(tail.size(), '\0');
    const ssize_t read =
        ::pread(fd_, last.data(), static_cast<size_t>(last.size()), status.st_size - tail.size());
    return read == tail.size() && last == tail;
}

void replaceFileContents(const QString& path, const QByteArray& bytes, const QString& shownName) {
    ReplacingFile file(path, shownName);
    file.write(bytes.constData(), bytes.size());
    file.commit();
}

bool copyFileReplacing(const QString& source, const QString& target, const QString& shownTarget) {
    const QFileInfo to(target);
    if (to.exists() && to.canonicalFilePath() == QFileInfo(source).canonicalFilePath()) {
        return false;
    }
    const int in = ::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        throw Error(
            u"Não foi possível ler o arquivo \"%1\": %2."_s.arg(source, systemReason(errno)));
    }
    const auto closeSource = qScopeGuard([in] { ::close(in); });
    ReplacingFile out(target, shownTarget);
    constexpr qint64 chunk = qint64{1} << 20;
    QByteArray bytes(chunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(in, bytes.data(), static_cast<size_t>(chunk));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            throw Error(
                u"Não foi possível ler o arquivo \"%1\": %2."_s.arg(source, systemReason(errno)));
        }
        if (read == 0) {
            break;
        }
        out.write(bytes.constData(), read);
    }
    out.commit();
    return true;
}

void removeFileBeforeReplacing(const QString& path) {
    try {
        const QString target = followLinks(path, path);
        struct stat status {};
        if (::lstat(encoded(target).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(encoded(target).constData());
        }
    } catch (const Error&) {
        // a loop of links names no file to delete
    }
}

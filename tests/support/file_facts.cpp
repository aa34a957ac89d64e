/*
 * Thin wrappers over the POSIX stat calls and QDir for inspecting files in tests, plus a guard
 * that swaps the process umask for one scope and restores the old mask on destruction.
 */
#include "support/file_facts.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

mode_t fileType(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return 0;
    }
    return status.st_mode & S_IFMT;
}

int permissionBits(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    // The 07777 mask keeps the setuid, setgid and sticky bits as well as the read, write and
    // execute bits.
    return static_cast<int>(status.st_mode & 07777);
}

QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}

ScopedUmask::~ScopedUmask() {
    ::umask(old_);
}

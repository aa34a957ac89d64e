#include "platform/system/file_lock.h"

#include "platform/system/error.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>

using namespace Qt::StringLiterals;

LockedReadFile::LockedReadFile(const QString& path, Sharing sharing) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) {
        throw Error(u"Cannot open file \"%1\". %2"_s.arg(path, file_.errorString()));
    }
    const int operation = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(file_.handle(), operation) != 0) {
        const QString reason = errno == EWOULDBLOCK
                                   ? u"The process cannot access the file because it is "
                                     u"being used by another process"_s
                                   : QString::fromLocal8Bit(std::strerror(errno));
        file_.close();
        throw Error(u"Cannot open file \"%1\". %2"_s.arg(path, reason));
    }
}

LockedReadFile::~LockedReadFile() {
    if (file_.isOpen()) {
        ::flock(file_.handle(), LOCK_UN);
    }
}

#include "platform/system/file_lock.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>

using namespace Qt::StringLiterals;

LockedReadFile::LockedReadFile(const QString& path, Sharing sharing) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            path, systemReason(file_.errorString())));
    }
    const int operation = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(file_.handle(), operation) != 0) {
        const QString reason = errno == EWOULDBLOCK
                                   ? u"O arquivo está sendo usado por outro programa"_s
                                   : systemReason(errno);
        file_.close();
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(path, reason));
    }
}

LockedReadFile::~LockedReadFile() {
    if (file_.isOpen()) {
        ::flock(file_.handle(), LOCK_UN);
    }
}

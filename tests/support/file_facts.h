#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

// What tests look at in files that the code wrote or left: type, permission bits, what a
// folder holds.

// The file type bits of `path` itself (S_IFREG, S_IFLNK, S_IFIFO, ...; a link is not
// followed); 0 when nothing is there.
mode_t fileType(const QString& path);
// The permission bits (07777) of the file `path` names, links followed; -1 when it is
// missing.
int permissionBits(const QString& path);
// Every name in `folder`, hidden ones included, in name order.
QStringList folderEntries(const QString& folder);

// Sets the process's umask (which the tool a test starts inherits) for one scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

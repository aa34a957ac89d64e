#pragma once

#include <QFile>
#include <QString>

// A file opened for reading under an advisory lock (flock, non-blocking), standing in for
// the Windows sharing modes: the open fails at once while another process holds a
// conflicting lock on the file. Processes that take no lock are not seen.
class LockedReadFile {
public:
    enum class Sharing {
        Exclusive,   // no one else may hold the file open (exclusive lock)
        DenyWriters, // other readers are welcome, writers are not (shared lock)
    };

    // Throws Error with the reason when the file cannot be opened or locked.
    LockedReadFile(const QString& path, Sharing sharing);
    ~LockedReadFile();
    LockedReadFile(const LockedReadFile&) = delete;
    LockedReadFile& operator=(const LockedReadFile&) = delete;

    QFile& file() { return file_; }

private:
    QFile file_;
};

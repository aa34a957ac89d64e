#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class QFile;

// A file written to replace the one at a path only once it is complete, so that the old
// contents (or no file) stay in place until then, and a reader never sees it empty or torn.
//
// The new contents go into an unnamed file (O_TMPFILE) in the final folder: a run killed
// while writing leaves nothing under a visible name. commit() gives it a hidden name beside
// the target and renames it over the target in one step.
//
// Which file is replaced: a symbolic link is followed to its final target, which is
// replaced (the link stays a link); a path that names something other than a regular file
// or nothing (a device, a FIFO, a socket, a folder) is refused before anything is written.
// A replaced file keeps its permission bits; a new file gets 0666 less the umask.
//
// Errors are `Error`s in Portuguese naming the file as `shownName` (the caller's own
// spelling of the path, a Windows path say), never the folder it was resolved to.
class ReplacingFile {
public:
    // Opens the unnamed file for `path` (relative to the current directory). `shownName`
    // empty shows `path`. Throws Error when the target cannot be replaced (not a regular
    // file, a missing folder, no permission...).
    explicit ReplacingFile(const QString& path, const QString& shownName = {});
    // Discards what was written when commit() did not run: the target stays as it was.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The open file to write to, positioned at its start. Unbuffered: every write is one
    // call of the system, so its failure (a full disk) shows at that write.
    QFile& file();
    // The file descriptor, for code that writes through the system directly.
    int descriptor() const { return fd_; }
    // A path that opens this same unnamed file (/proc/self/fd/N), for a library that only
    // writes to a path; valid until commit() or destruction.
    QString openPath() const;

    // Writes `size` bytes at the current position. Throws Error with the system's reason
    // (a full disk) naming the file.
    void write(const char* data, qint64 size);

    // Puts the written file in place of the target. Throws Error naming the file when it
    // cannot (the target then stays as it was).
    void commit();

    // The file that will be replaced (symbolic links followed), as a path.
    const QString& targetPath() const { return target_; }
    const QString& shownName() const { return shown_; }

    // For a library that writes a whole file to a path itself and may not report a failure
    // of its last buffered write (Qt's PDF engine): runs `save` with openPath()
    // (encoded for the system), and throws the Error of a failed write, with the system's
    // reason, when `save` answers false or the file does not end with `tail`, the bytes the
    // library writes last.
    void writeThroughPath(const std::function<bool(const QByteArray& path)>& save,
                          QByteArrayView tail);

    // Throws the Error for a failed write or flush of this file with the system's `error`.
    [[noreturn]] void failWriting(int error) const;

private:
    bool endsWith(QByteArrayView tail) const;

    QString target_;
    QString shown_;
    int fd_ = -1;
    bool unnamed_ = true; // false: a hidden temporary name (file systems without O_TMPFILE)
    QString hiddenName_;  // the temporary name when not unnamed
    int keptMode_ = -1;   // permission bits of the replaced file, -1 for a new one
    QFile* file_ = nullptr;
};

// Replaces the file at `path` with `bytes` through a ReplacingFile.
void replaceFileContents(const QString& path, const QByteArray& bytes,
                         const QString& shownName = {});

// Copies the file at `source` byte for byte over `target` through a ReplacingFile (the old
// target stays until the copy is complete). Returns false, copying nothing, when both name
// the same file. Throws Error naming the file that cannot be read (as `source`) or written
// (as `shownTarget`, else `target`).
bool copyFileReplacing(const QString& source, const QString& target,
                       const QString& shownTarget = {});

// Deletes the file that a ReplacingFile for `path` would replace (a symbolic link's final
// target; the link itself stays), and only when it is a regular file: a device, a FIFO, a
// socket or a folder is never touched. A missing file or a delete that fails is ignored.
void removeFileBeforeReplacing(const QString& path);

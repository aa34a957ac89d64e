#pragma once

#include "support/temp_folder.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One run of the real tool as the calling program starts it, for end-to-end tests.
//
// Layout (all in a fresh temp folder, removed afterwards):
//   bin/      a copy of the built `vuzuveva` (VUZUVEVA_BINARY); status files appear here
//   work/     the current directory of the run (".\dados\..." paths count from here)
//   wine/     WINEPREFIX of the run (empty: no drive letter is mapped unless a test maps it)
//   journal.txt  VUZUVEVA_JOURNAL: message boxes, errors and shell opens, one per line
// The tool runs with QT_QPA_PLATFORM=offscreen and the test's own environment otherwise.
//
// Either runToEnd() (the tool must end by itself within the time limit), or start() and
// then checks while it runs (waitUntil, keepsRunning) and stop(). A run still going when
// the object is destroyed is killed. In a build with VUZUVEVA_SANITIZE, a sanitizer report
// in the tool's error output fails the test (checked at the next start and at the end).
//
//   E2eRun run;
//   ASSERT_TRUE(run.runToEnd({u"DISCO"_s, u"z"_s}));
//   EXPECT_EQ(run.retLines(), QStringList{u"DRIVE NAO EXISTE"_s});
class E2eRun {
public:
    E2eRun();
    ~E2eRun();
    E2eRun(const E2eRun&) = delete;
    E2eRun& operator=(const E2eRun&) = delete;

    QString binFolder() const;
    QString workFolder() const;
    QString winePrefix() const;
    // A path inside the working folder ('/' separators).
    QString workFile(const QString& relative) const;
    // Writes a file inside the working folder, creating its folders; returns its path.
    QString writeWorkFile(const QString& relative, const QByteArray& bytes) const;
    // The bytes of a file inside the working folder; empty when it is missing.
    QByteArray readWorkFile(const QString& relative) const;
    // Writes a file beside the executable (a status file left from before); returns its path.
    QString writeBinFile(const QString& name, const QByteArray& bytes) const;
    // Maps a drive letter (one letter) to a folder in the run's WINEPREFIX.
    void mapDrive(const QString& letter, const QString& folder) const;
    // Sets (or replaces) an environment variable of the run; call before starting.
    void setEnvironment(const QString& name, const QString& value);
    // Removes an environment variable from the run (QT_QPA_PLATFORM, DISPLAY...).
    void removeEnvironment(const QString& name);
    // The run as on a machine without any display: no DISPLAY, WAYLAND_DISPLAY,
    // QT_QPA_PLATFORM nor VUZUVEVA_JOURNAL.
    void withoutDisplay();
    // Runs the tool as a user without privileges, so that file permissions hold for it: when
    // the tests run as root (who reads any file), the tool runs as "nobody" (65534), and at
    // every start each file and folder of the run gets for everyone the rights its owner
    // has (a file made unreadable stays unreadable). Otherwise the tool runs as the tests'
    // own user, as always. Call before starting.
    void runUnprivileged();

    // Starts the tool and waits until it ends by itself. False when it was still running
    // after `timeLimitMs` (it is killed then).
    bool runToEnd(const QStringList& arguments, int timeLimitMs = 30000);

    // Starts the tool and returns once it has started (throws when it cannot start).
    void start(const QStringList& arguments);
    // Waits until `condition` holds, checking every 50 ms; false when `timeLimitMs`
    // passed first.
    bool waitUntil(const std::function<bool()>& condition, int timeLimitMs = 30000);
    // Waits `ms` and tells whether the tool is still running then.
    bool keepsRunning(int ms);
    // Ends a running tool (kill) and waits for it.
    void stop();

    bool running() const;
    // The process id of the running tool (0 when none is running).
    qint64 processId() const;
    // After the end: whether the tool ended normally, and its exit code.
    bool endedNormally() const;
    int exitCode() const;
    // Everything the tool has written to its error output so far.
    QString standardError() const;

    bool retExists() const;
    // "RET.TXT" beside the executable: raw bytes (empty when missing) and its lines
    // decoded from Windows-1252, split at CR LF (the last line end does not add a line).
    QByteArray retBytes() const;
    QStringList retLines() const;
    // The journal's lines (UTF-8), without their line ends.
    QStringList journalLines() const;
    // The journal file (previews are kept beside it).
    QString journalFile() const;

private:
    void checkSanitizerReports() const;

    TempFolder root_;
    QProcessEnvironment environment_;
    std::unique_ptr<QProcess> process_;
    mutable QByteArray errorOutput_; // of process_, as read so far
    bool unprivileged_ = false;
};

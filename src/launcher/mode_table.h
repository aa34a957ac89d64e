#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

// Every mode word the tool knows, in one table that start-up and the launcher's dispatch
// both read: which window start-up creates, which status file answers the calling program,
// and what the dispatch does.
namespace mode_table {

// The one window that start-up creates as the main window.
enum class MainWindow { Launcher, Viewer, FtpForm, SmsForm };

// The status file through which a mode answers the calling program by itself; None for the
// modes that show their outcome to a person (the document jobs, previews, the viewer, PDF).
// It also decides whether a mode needs anybody at the screen.
enum class StatusFile { None, Retorno, RetornoSms };

// The launcher's layout, set first.
enum class Layout {
    Design,  // as designed
    Sending, // only the top bar and a taller message panel (EMAIL)
    Welcome  // top bar, message panel and the whole information panel with its picture
};

// What the dispatch runs for a mode once its layout and status text are set.
enum class Work {
    Nothing,          // the launcher stays as it is (PDF), or it is not the main window
    DocumentJob,      // Mode::job
    ConversionToPdf,  // SUMARIO: the report file to PDF through a viewer never shown, then end
    DriveTypeAnswer,  // DISCO: "RET.TXT" gets the drive type of argument 2, then end
    UnknownWordReport // a missing or unknown word: an error status line; the launcher stays
};

// A document job of documents/ or sending/: runs to its end on the main thread and shows
// or writes its own failures.
using Job = void (*)();

struct Mode {
    QStringView word;
    MainWindow window;
    StatusFile statusFile;
    Layout layout;
    // Set on the launcher's status label before the work; null leaves the label as it is.
    QStringView statusText;
    Work work;
    Job job; // for Work::DocumentJob only
};

// The known modes in the order the dispatch tests them (which is also the order of the
// calling program's list of modes). A word outside it is unknownWord().
std::span<const Mode> modes();
const Mode& unknownWord();

// Argument 1 with the letters a to z upper-cased and characters of code 32 or less removed
// from both ends; nothing else changes.
QString normalised(const QString& argument);

// The row whose word equals the normalised `word` exactly, or null (never for the empty
// word; a fragment of a word, or two words joined by a comma, is no word of the table).
const Mode* find(const QString& normalisedWord);

// Argument 3 asks SUMARIO for the unattended conversion: "P" after upper-casing a to z,
// not trimmed (" P" asks nothing).
bool conversionRequested(const QString& argument3);

// What start-up needs for the command-line arguments (the program name excluded; missing
// ones read as the empty text). SUMARIO with the conversion requested runs in the launcher
// and answers in "RET.TXT"; without it, it is the viewer.
struct StartUp {
    MainWindow window;
    StatusFile statusFile;
    // Nobody needs to be at the screen: the mode answers in a status file.
    bool needsNobody() const { return statusFile != StatusFile::None; }
};
StartUp startUpFor(const QStringList& arguments);

} // namespace mode_table

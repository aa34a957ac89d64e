#pragma once

#include <QString>
#include <QStringList>

// The mode word of the command line and the lists it is compared with.
namespace mode_word {

// Modes whose main window is not the launcher (SUMARIO only without the conversion).
inline constexpr char16_t startupList[] = u"SUMARIO,FTP,SMS";
// Every mode the launcher's dispatch knows.
inline constexpr char16_t dispatchList[] =
    u"COD_BARRA,COD_RED,CCE,PROMISSORIA,SUMARIO,ORCAMENTO,EMAIL,PROMOCAO,FTP,DISCO,PDF,"
    u"CARNE,ENDERECO,SMS";

// Argument 1 with the letters a to z upper-cased and characters of code 32 or less removed
// from both ends; nothing else changes.
QString normalised(const QString& argument);

// True when `word` equals one of the comma-separated words of `list` (never for the empty
// word: a piece of a word or of the list is no member).
bool isMember(const QString& word, const QString& list);

// Argument 3 asks SUMARIO for the unattended conversion: "P" after upper-casing a to z,
// not trimmed (" P" asks nothing).
bool conversionRequested(const QString& argument3);

// The one window that start-up creates as the main window.
enum class MainWindow { Launcher, Viewer, FtpForm, SmsForm };

// The window for the command-line arguments (the program name excluded; missing ones read
// as the empty text).
MainWindow mainWindowFor(const QStringList& arguments);

// The status file through which a mode answers the calling program by itself.
enum class StatusFile { None, Retorno, RetornoSms };

// "RET.TXT" for DISCO, EMAIL, FTP, SUMARIO with the conversion and a word outside the
// dispatch list (its status line); "RETSMS.TXT" for SMS; none for the modes that show
// their outcome to a person (the document jobs, previews, the viewer, PDF).
StatusFile statusFileFor(const QStringList& arguments);

// The modes that need nobody at the screen: those that answer in a status file.
bool needsNobody(const QStringList& arguments);

} // namespace mode_word

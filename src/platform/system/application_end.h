#pragma once

// Asks the application to end: the rest of the current event handler still runs, then the
// message loop stops and the program ends.
void askApplicationToEnd();

#include <QString>

// Exit codes of a run that cannot do its work at all; every other run ends with 0 and tells
// its outcome in its status file or on the screen.
namespace exit_code {
// The status file ("RET.TXT", "RETSMS.TXT") cannot be written: nothing was consumed.
inline constexpr int statusFileUnwritable = 2;
// No display, and the mode needs a person at the screen.
inline constexpr int needsAPerson = 3;
} // namespace exit_code

// Writes `reason` as one line on the standard error stream, prefixed with the program's name.
void reportOnStandardError(const QString& reason);

// For a failure that no status file can carry: the reason on the standard error stream,
// then the application is asked to end with `exitCode` (the rest of the current event
// handler still runs).
void endApplicationFailing(const QString& reason, int exitCode);

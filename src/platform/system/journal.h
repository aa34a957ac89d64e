#pragma once

#include <QString>

// The unattended journal. When the environment variable VUZUVEVA_JOURNAL names a file,
// every message box, error box, shell-open request, preview and dialog is appended to it
// as one line instead of being shown: a kind word, a tab, then the text in UTF-8 with CR
// written as "\r" and LF as "\n", so that one event is always one line.
namespace journal {

// The journal file, or the empty text when there is none.
QString path();
// True when the tool runs unattended: a journal file is named, or there is no display.
bool active();

// Marks the run as one without a display, where nobody can see, answer or close a window:
// the journal is active, and goes to the standard error stream (same lines, no preview
// copies) when no file is named. Call once at start-up, before any event.
void runWithoutDisplay();
// True after runWithoutDisplay().
bool withoutDisplay();
// True when the journal lines go to the standard error stream.
bool onStandardError();

// Appends one event. Safe from any thread. Throws Error when the journal cannot be written.
void append(const QString& kind, const QString& text);

// The line that append() writes for an event, without its line end.
QString formatLine(const QString& kind, const QString& text);

} // namespace journal

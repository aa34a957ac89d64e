#pragma once

#include <QString>

// The unattended journal. When the environment variable VUZUVEVA_JOURNAL names a file,
// every message box, error box, shell-open request, preview and dialog is appended to it
// as one line instead of being shown: a kind word, a tab, then the text in UTF-8 with CR
// written as "\r" and LF as "\n", so that one event is always one line.
namespace journal {

// The journal file, or the empty text when there is none.
QString path();
// True when the tool runs unattended: a journal file is named, or the journal was sent to
// the standard error stream.
bool active();

// Sends the journal to the standard error stream (same lines) when no file is named: for a
// run without a display, where nobody could answer a window. A previewed PDF is then not
// kept. Call once at start-up, before any event.
void useStandardError();
// True after useStandardError() when no journal file is named.
bool onStandardError();

// Appends one event. Safe from any thread. Throws Error when the journal cannot be written.
void append(const QString& kind, const QString& text);

// The line that append() writes for an event, without its line end.
QString formatLine(const QString& kind, const QString& text);

} // namespace journal

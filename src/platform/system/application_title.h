#pragma once

#include <QString>

// The application's title: the title of message boxes and of the error box of an escaped
// exception. "Vuzuveva" until the viewer names it after the report it shows.
//
// Kept apart from Qt's application display name on purpose: Qt appends a display name to
// every window title, and a window's title must be exactly its caption.
QString applicationTitle();
void setApplicationTitle(const QString& title);

#pragma once

#include <QString>

// The reasons the system gives for a failed file or device operation, in Portuguese: the
// tool's messages carry them to the user, and the C library and Qt word them in English.

// The reason for the error number `error` (errno).
QString systemReason(int error);

// The same reason for a text that Qt or the C library gave for an error number
// (QFile::errorString() after a failed open, read or write, strerror()); a text that is not
// one of those (Qt's own translated texts among them) comes back unchanged.
QString systemReason(const QString& text);

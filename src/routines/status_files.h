#pragma once

#include <QString>

// The one-line files through which the unattended modes answer the calling program. They
// lie in the executable's folder whatever the current directory is, hold Windows-1252
// text and end each line with CR LF. Each call opens, writes and closes its file. A file
// replaced whole is written beside the old one and renamed over it, so a caller polling it
// never reads it empty or half written.
// Every writer throws Error with the system's error text when the file cannot be written
// (folder missing or read-only, disk full...); nothing else is tried.
//
// A status line is one line of printable text for a program that reads it back: the status
// writers show every control character (line breaks of a server's reply included) as a
// blank and cut the line after maxStatusLineLength characters, so that a peer's garbage or
// a 1,000-line reply cannot reach the caller whole.

inline constexpr qsizetype maxStatusLineLength = 500;

// The status text as the status writers write it (control characters as blanks, cut).
QString statusLine(const QString& status);

// Rewrites "RET.TXT" with the status text as its only line.
void gravarRetorno(const QString& status);

// Adds the status text as a line at the end of "RETSMS.TXT", creating the file when missing.
void gravarRetornoSms(const QString& status);

// Throw Error with the reason (in Portuguese, naming the file) when "RET.TXT" / "RETSMS.TXT"
// could not be written now: a folder or a device in its place, a folder without the right to
// write, a read-only file. Nothing is written or created. The unattended modes ask before
// they consume any input, since the status file is their only channel to the caller.
void requireRetornoWritable();
void requireRetornoSmsWritable();

// Adds `line` and CR LF at the end of the file at `path` (as given: relative paths count
// from the current directory), creating the file when missing. The line goes out in one
// write call, so a reader or a second writer never splits it. For logs and result lists
// that grow line by line ("RETSMS.TXT", the FTP log).
void appendLineToFile(const QString& path, const QString& line);

// Writes the text as the only line of the digest file: "matriz.txt" when `fileName` is
// blank, otherwise `fileName` as given less its last four characters plus ".md5"
// ("dados.zip" -> "dados.md5"; a name of four characters or fewer gives ".md5").
void gravarArquivoMd5(const QString& text, const QString& fileName);

// The path of the digest file that gravarArquivoMd5 writes for `fileName`.
QString digestFilePath(const QString& fileName);

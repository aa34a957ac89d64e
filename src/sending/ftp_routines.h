#pragma once

#include <QString>

// The log and the digest of the FTP upload.

// Appends one line to "logFtp.txt" in the current directory (Windows-1252, CR LF),
// creating it when missing. A log of more than 1 MiB (1,048,576 bytes) is deleted first,
// so the new log starts with this line. A blank text is written as it is (an empty text
// gives an empty line); any other text follows the date-time text and a blank.
// Throws Error when the log cannot be measured or written.
void gravarLogFtp(const QString& texto);

// The MD5 digest of the whole file as 32 upper-case hexadecimal digits. The file is read
// denying writers; throws Error when it cannot be opened or read.
QString gerarMd5(const QString& arquivo);

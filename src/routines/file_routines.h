#pragma once

#include <QByteArray>
#include <QString>

// File routines shared by the jobs, the sending paths and the viewer.

// The type of the drive named by `letter` as one of "TIPO INDETERMINADO",
// "DRIVE NAO EXISTE", "DISCO REMOVIVEL", "DISCO FIXO", "UNIDADE DE REDE", "CD-ROM",
// "RAM DISK". The root asked about is `letter` unchanged followed by ":\", so "C:" or
// " c" name no drive. Never throws.
QString tipoDrive(const QString& letter);

// The size of a file in the unit "b" (or the empty text), "Kb", "Mb" or "Gb" (divisor
// 1024, no rounding); the unit words are compared exactly. The file is opened exclusively
// for the measure: throws Error when it cannot be opened or another process holds it.
double tamanhoArquivo(const QString& path, const QString& unit);

// The whole file, bytes unchanged. Opened denying writers: throws Error when it cannot be
// opened or another process is writing it.
QByteArray carregarArquivo(const QString& path);

// Converts a JPEG picture to a 24-bit bitmap saved under `destination` with its extension
// replaced by ".bmp" (added when it has none), and returns `destination` as passed.
// Throws Error when the source cannot be read as a JPEG picture; a failure to decode or
// to save gives the empty text.
QString converterJpgParaBmp(const QString& source, const QString& destination);

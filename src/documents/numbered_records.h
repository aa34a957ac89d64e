#pragma once

#include <QStringList>

class Dataset;
class IniFile;

// Appends to `dataset` one record per numbered section `prefix`1, `prefix`2, ... of `ini`
// (up to the first missing one): field fields[i] takes the value of key keys[i], the fields
// resolved once for all records. Throws Error for a field the dataset lacks.
void appendNumberedRecords(const IniFile& ini, const QString& prefix, Dataset& dataset,
                           const QStringList& keys, const QStringList& fields);

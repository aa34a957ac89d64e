#pragma once

#include <QStringList>

class Dataset;

// What a job renders when its input file is missing: `dataset` emptied, then one record
// whose `fields` are all set to the empty text. Throws Error for a field the dataset lacks.
void fillBlankRecord(Dataset& dataset, const QStringList& fields);

#pragma once

#include <QString>

// The most records one count of an input file may ask for: far beyond any sheet of labels or
// quotation a printer takes (a million records is some 50,000 pages), and small enough
// that a mistaken count (2,147,483,647) fails at once instead of rendering for hours.
inline constexpr int maxRecordCount = 1000000;

// `count` as read from the key `key` ("itens", "quantidade"); throws Error in Portuguese,
// naming the key, when it is above maxRecordCount.
int boundedRecordCount(int count, const QString& key);

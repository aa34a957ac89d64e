#pragma once

#include "support/pdf_reading.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <algorithm>

// A text report in fixed columns, `width` characters a line: a rule of '=' across the whole
// width before every 50 lines, and lines whose field k starts at column k * step, with the
// letter 'A' + k and then narrow or wide letters by turns, so that only a monospaced face
// keeps the fields under each other. The last field reaches the line's last column.
inline QByteArray columnReport(int width, int step, int lines) {
    QByteArray report;
    for (int line = 0; line < lines; ++line) {
        if (line % 50 == 0) {
            report += QByteArray(width, '=') + "\r\n";
        }
        QByteArray text;
        for (int start = 0, field = 0; start < width; start += step, ++field) {
            const bool last = start + step >= width;
            const int length = last ? width - start : 1 + (line + field) % (step - 3);
            text += static_cast<char>('A' + field);
            text += QByteArray(length - 1, line % 2 ? 'i' : 'W');
            text += QByteArray(last ? 0 : step - length, ' ');
        }
        report += text + "\r\n";
    }
    return report;
}

inline int columnReportFields(int width, int step) {
    return (width + step - 1) / step;
}

// What is wrong with `words`, read back from a columnReport(width, step, lines): a line that
// does not hold every field (it wrapped or lost one), a field whose words do not all start
// at one x (within half a point), lines missing. Fields are told by their order on the line,
// not by their letters (a printer's PDF may not keep characters); lines of one word are the
// rules. Empty when the columns stand.
inline QStringList columnFaults(const std::vector<PdfTextWord>& words, int width, int step,
                                int lines) {
    const int fields = columnReportFields(width, step);
    QMap<QPair<int, int>, QList<double>> lineStarts; // page and baseline -> left edges
    for (const PdfTextWord& word : words) {
        lineStarts[qMakePair(word.page, qRound(word.box.bottom() * 4))].append(word.box.left());
    }
    QStringList faults;
    QList<QPair<double, double>> fieldRange(fields, {1e9, -1e9}); // smallest, largest x
    int checked = 0;
    for (auto it = lineStarts.begin(); it != lineStarts.end(); ++it) {
        if (it->size() == 1) {
            continue; // a rule
        }
        if (it->size() != fields) {
            faults.append(QStringLiteral("a line of page %1 holds %2 fields")
                              .arg(it.key().first + 1)
                              .arg(it->size()));
            continue;
        }
        std::sort(it->begin(), it->end());
        for (int k = 0; k < fields; ++k) {
            fieldRange[k] = {std::min(fieldRange[k].first, it->at(k)),
                             std::max(fieldRange[k].second, it->at(k))};
        }
        ++checked;
    }
    if (checked != lines) {
        faults.append(QStringLiteral("%1 whole lines, not %2").arg(checked).arg(lines));
    }
    for (int k = 0; k < fields; ++k) {
        if (fieldRange[k].second - fieldRange[k].first > 0.5) {
            faults.append(QStringLiteral("field %1 from x %2 to %3")
                              .arg(k + 1)
                              .arg(fieldRange[k].first)
                              .arg(fieldRange[k].second));
        }
    }
    return faults;
}

#include "platform/richtext/fixed_column_fit.h"

#include "platform/richtext/base14_faces.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char markName[] = "vuzuvevaFixedColumns";

// The advance of every character of the document's face at 1 point; monospaced, so one
// advance serves every character (the face's own, which the layout uses too).
double advanceAtOnePoint(const QTextDocument& document) {
    const std::array<double, 256> advances =
        base14::advances(document.defaultFont().family(), false, false, 1.0);
    return advances['M'] > 0 ? advances['M'] : 0.6;
}

} // namespace

void FixedColumnFit::mark(QTextDocument& document, bool fixedColumns) {
    document.setProperty(markName, fixedColumns ? QVariant(true) : QVariant());
}

bool FixedColumnFit::isMarked(const QTextDocument& document) {
    return document.property(markName).toBool();
}

std::optional<double> FixedColumnFit::pointSize(const QTextDocument& document, double width) {
    if (!isMarked(document)) {
        return std::nullopt;
    }
    const double size = document.defaultFont().pointSizeF();
    if (size <= 0) {
        return std::nullopt;
    }
    const double advance = advanceAtOnePoint(document);
    const double tabStop = document.defaultTextOption().tabStopDistance() * 72.0 / 96.0;

    // Lines without tabs: their width is their length times the advance. Lines with tabs
    // depend on the size in another way (the stops stay where they are) and are measured at
    // each size tried.
    qsizetype longest = 0;
    std::vector<QString> tabbed;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u' ') {
            --end;
        }
        text.truncate(end);
        if (text.contains(u'\t')) {
            tabbed.push_back(text);
        } else {
            longest = std::max(longest, end);
        }
    }
    const auto widestAt = [&](double points) {
        double widest = static_cast<double>(longest) * advance * points;
        for (const QString& line : tabbed) {
            double x = 0;
            for (const QChar ch : line) {
                x = ch == u'\t' && tabStop > 0 ? (std::floor(x / tabStop + 1e-9) + 1) * tabStop
                                               : x + advance * points;
            }
            widest = std::max(widest, x);
        }
        return widest;
    };
    double fitted = size;
    while (fitted - sizeStep >= smallestSize - 1e-9 && widestAt(fitted) > width + 1e-6) {
        fitted -= sizeStep;
    }
    return fitted;
}

#pragma once

#include <optional>

class QTextDocument;

// Plain-text reports are written in fixed columns padded with blanks (sales by product, cash
// closing, stock): they are laid out in one monospaced face, and at a size at which the
// widest line fits between the margins, so that every column stands as in the file.
//
// ReportTextLoader marks the documents it makes from plain text; PageEngine asks for the size
// of a marked document when it lays it out on a page of a given width.
class FixedColumnFit {
public:
    // The smallest size the fit goes down to, and the step it shrinks by, in points.
    static constexpr double smallestSize = 6.0;
    static constexpr double sizeStep = 0.25;

    // Marks `document` as a plain-text report (or clears the mark).
    static void mark(QTextDocument& document, bool fixedColumns);
    static bool isMarked(const QTextDocument& document);

    // The size for a marked document whose text is to fill `width` points: its default
    // font's size when the widest line (blanks at a line's end aside, tabs to the document's
    // stops) fits at it, else that size less as many quarter points as it takes to fit, but
    // not under 6 points (wider lines then wrap). Nothing for a document that is not marked.
    static std::optional<double> pointSize(const QTextDocument& document, double width);
};

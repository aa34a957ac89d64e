#pragma once

#include <QColor>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

class QTextDocument;

// One thing the layout draws besides text: a filled area (a table cell's shading, a border
// drawn as a bar) or a stroked line, in the coordinates of the document's layout.
struct Decoration {
    QPolygonF area; // a filled area, when not empty
    QLineF line;    // else a line of `width`
    double width = 0;
    QColor colour;
};

// The cell backgrounds and borders of tables, as the document's own layout draws them: the
// layout is painted onto a device that keeps the fills and lines it receives and drops the
// text, so a PDF writer that places text itself can draw the rest as plain primitives, in
// the same places as the layout would.
class PageDecorations {
public:
    // What the layout of `document` draws within `clip` (document coordinates), in drawing
    // order (backgrounds before the borders over them).
    static std::vector<Decoration> record(const QTextDocument& document, const QRectF& clip);
};

#pragma once

#include "report/layout.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The laid-out pages of a report run: drawing operations placed on the page in millimetres
// from its top-left corner, everything resolved (texts substituted and broken into lines, page
// numbers filled in, bar codes turned into bars). The PDF renderer only draws them.
namespace report {

// Black as a constant: QColor(Qt::black) is made by a library call, and every operation of
// every page starts with its default colour.
inline constexpr QColor black(0, 0, 0);

// One line of text; `baseline` is the y of its baseline. `wordSpacingPt` widens each blank
// (justified lines). `strikeWidth` above 0: a line of that length (mm) through the letters.
struct TextOp {
    double x = 0;
    double baseline = 0;
    Font font;
    QColor color = black;
    QString text;
    double wordSpacingPt = 0;
    double strikeWidth = 0;
};

// A picture ready for the PDF: JPEG bytes (quality 90) of `pixelWidth` x `pixelHeight`.
// Shared by every place that shows the same source, so that the PDF holds it once.
struct PdfImage {
    QByteArray jpeg;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

struct ImageOp {
    Box box; // the picture's own box, already fitted to its aspect ratio
    std::shared_ptr<const PdfImage> image;
};

struct LineOp {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double widthPt = 0.5;
    QColor color = black;
};

// A rectangle: stroked when `strokeWidthPt` > 0, filled when `fill` is set (bars are filled
// rectangles without a stroke).
struct RectOp {
    Box box;
    double strokeWidthPt = 0;
    QColor stroke = black;
    std::optional<QColor> fill;
};

using PageOp = std::variant<TextOp, ImageOp, LineOp, RectOp>;

struct Page {
    std::vector<PageOp> ops;
    // How many times PageSink::addToPage will draw more onto this page (texts that show the
    // page count), so that a writer can keep room for them.
    int additions = 0;
};

// Receives a report's pages as the layout finishes them, in order, so that each can be drawn
// and released before the next is laid out.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Page `number` (1, 2, ...) is complete, but for what addToPage brings later; its
    // operations may be moved from.
    virtual void pageDone(int number, Page& page) = 0;
    // Operations known only at the end of the run (page numbers and counts), drawn over page
    // `number`, which is already done; they may be moved from.
    virtual void addToPage(int number, std::vector<PageOp>& ops) = 0;
};

struct PagedReport {
    double pageWidth = 210.0; // mm
    double pageHeight = 297.0;
    std::vector<Page> pages;
};

} // namespace report

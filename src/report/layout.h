#pragma once

#include "platform/pdf/base14_fonts.h"
#include "report/text_template.h"

#include <QColor>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// The model of a report layout (a ".rav" file, see docs/layout-format.md), as read by
// LayoutReader and laid out by LayoutEngine. Plain values; every length is in millimetres
// unless its name says otherwise, and every position is measured from the top-left corner of
// the band (of the label cell, in a detail band with columns) going right and down.
namespace report {

// Points (1/72 inch) in a millimetre, and back: font sizes and line widths are in points.
inline constexpr double ptPerMm = 72.0 / 25.4;
inline constexpr double mmPerPt = 25.4 / 72.0;
// Room for rounding when two lengths in millimetres are compared.
inline constexpr double tolerance = 1e-6;

// One of the PDF base-14 font families (never embedded).
using FontFamily = pdf::base14::Family;

struct Font {
    FontFamily family = FontFamily::Helvetica;
    bool bold = false;
    bool italic = false;
    double sizePt = 10.0; // points

    friend bool operator==(const Font&, const Font&) = default;
};

enum class Alignment { Left, Center, Right, Justify };

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// Text in a box. The value's line breaks (CR LF, CR or LF) start new lines; with `wrap` a line
// longer than the box is broken between words (inside a word that alone is too long).
//
// A text that does not fit its box (too many lines for its height, or without `wrap` a line
// wider than the box) is first set smaller, down to `minSizePt` when that is above 0; then,
// with `grow`, its box grows downwards to hold every line (see Band). A text that still does
// not fit fails the run: no line is ever dropped.
struct TextElement {
    Box box;
    TextTemplate text;
    Font font;
    Alignment alignment = Alignment::Left;
    bool wrap = true;
    QColor color = Qt::black;
    double minSizePt = 0; // points; 0: the text keeps its size
    bool grow = false;
    bool strike = false; // a line through each line of the text (an old price)
};

// A picture from a blob field ("${link.field}") or a file path (a template too), scaled to fit
// inside its box keeping its aspect ratio, centred in it. A source that gives no readable
// picture (no record, empty field, missing file) draws nothing.
struct ImageElement {
    Box box;
    TextTemplate source;
};

// Ean13OrCode128: an EAN-13 when the value is 13 digits with a right check digit, else a
// Code 128 (a shop's own codes beside the makers' EAN-13 codes).
enum class BarcodeType { Code128, Ean13, Ean13OrCode128 };

// A bar code of the template's value, with the human-readable text under the bars when
// `showText` (in Helvetica of `textSizePt`). An empty value draws nothing; a value the
// symbology cannot encode (letters in an EAN-13) fails the run with Error.
//
// Width: with `dpi` 0 the bars are stretched to the box. With `dpi` set, every module (the
// narrowest bar or space) is a whole number of printer dots at that resolution and every bar
// starts on a dot, so that a printer of that resolution (or a multiple of it) prints each
// bar as wide as the symbology wants: as many dots per module as let the symbol, with its
// quiet zones, fit the box's width, but no wider than `maxModule` mm when that is above 0 (at
// least one dot); the symbol is centred in the box. A symbol that does not fit even at one
// dot per module fails the run.
struct BarcodeElement {
    Box box;
    TextTemplate data;
    BarcodeType type = BarcodeType::Code128;
    bool showText = true;
    double textSizePt = 8.0;
    QColor color = Qt::black;
    double dpi = 0;
    double maxModule = 0; // mm
};

struct LineElement {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double widthPt = 0.5; // points
    QColor color = Qt::black;
};

// A rectangle: stroked when `strokeWidthPt` > 0, filled when `fill` is set.
struct RectElement {
    Box box;
    double strokeWidthPt = 0.5; // points
    QColor stroke = Qt::black;
    std::optional<QColor> fill;
};

using Element = std::variant<TextElement, ImageElement, BarcodeElement, LineElement, RectElement>;

// An element of a band drawn only when `visibleIf` gives a text that is not blank (blank:
// nothing left once characters of code 32 or less are trimmed from both ends). When it is not
// drawn, the first element of `collapseInto` that is drawn takes its room: it widens by the
// hidden element's width and the gap beside it, and what lies between the two on their row
// slides over (see closeUpHidden). `visibleIf` never reads `${page}` or `${pages}`.
struct Condition {
    std::size_t element = 0; // index in the band's elements
    TextTemplate visibleIf;
    std::vector<std::size_t> collapseInto; // indices, in order of preference; on its row
};

// A band: a strip of the page as wide as the printable width, `height` mm tall as designed.
// When a growing text needs more room, everything below the text's designed bottom moves
// down by the growth, and shapes that reach across that bottom (a frame around the text, a
// box beside it) stretch by it; the band grows with them. A band taller than the room left
// on a page continues on the next one (see LayoutEngine). Elements without a condition are
// always drawn.
struct Band {
    double height = 0;
    std::vector<Element> elements;
    std::vector<Condition> conditions; // in the order of their elements
};

// The band printed once per record of its link. With several columns the records fill a row
// of cells left to right, then the next row (as tall as its tallest cell); `columnWidth` 0
// shares the printable width equally between the columns after the gaps.
struct DetailBand : Band {
    QString link;
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    double rowGap = 0;
};

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

// Bands on a page, top to bottom: page header (every page), title (first page), detail header
// (above the first detail row, and again at the top of every page the detail rows continue
// on), detail rows, summary (after the last row), page footer (every page, at the bottom
// margin).
struct Layout {
    QString fileName;         // the file it was read from (for messages)
    double pageWidth = 210.0; // after the orientation was applied
    double pageHeight = 297.0;
    Margins margins;
    std::optional<Band> pageHeader;
    std::optional<Band> title;
    std::optional<Band> detailHeader;
    std::optional<DetailBand> detail;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;
};

} // namespace report

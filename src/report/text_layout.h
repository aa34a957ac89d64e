#pragma once

#include "report/font_metrics.h"
#include "report/layout.h"
#include "report/page_ops.h"

#include <QString>
#include <vector>

namespace report {

// Breaks a text into lines, picks the size it fits its box at, and places the lines.
//
// The text's CR LF, CR and LF start new lines; other control characters print as blanks.
// With wrapping, a line wider than the box breaks at the last blank that fits, or inside a
// word that alone is wider than the box. The first baseline lies one ascent below the box's
// top (a text set smaller keeps the first baseline of its size where the box has room), the next
// ones one line height apart; n lines need (n - 1) line heights plus the font size (empty lines at
// the end need nothing). Justified lines (all but a paragraph's last) widen their blanks.
class TextLayout {
public:
    explicit TextLayout(const FontMetrics& metrics) : metrics_(metrics) {}

    struct Line {
        QString text;
        bool endsParagraph = false;
        double width = 0; // mm, measured while the lines were broken
    };
    // The lines of `text` for a box `width` mm wide.
    std::vector<Line> breakLines(const QString& text, const Font& font, double width,
                                 bool wrap) const;

    // A text set for its box: the font it is set in, its lines, the height they need, and
    // whether they fit the box (their height and, without wrapping, their width).
    struct Fitted {
        Font font;
        std::vector<Line> lines;
        double height = 0; // mm
        bool fits = true;
        bool fitsWidth = true; // false only without wrapping
        // How far the lines sit below the box's top (mm): a text set smaller than its size
        // keeps the first baseline of its size, as far as the box has room below, so that
        // it stays on one line with the texts of its row that kept their size.
        double drop = 0;
    };
    // Sets `text` at the element's size, or the largest smaller size down to its minimum
    // (in steps of a quarter point) at which it fits `box`. When no size fits, the result is
    // at the smallest size tried, with `fits` false.
    Fitted fit(const QString& text, const TextElement& element, const Box& box) const;

    // Appends one TextOp per non-empty line, the first one at the top of `box` (already
    // placed on the page), every line however far down it reaches.
    void place(const Fitted& text, const TextElement& element, const Box& box,
               std::vector<TextOp>& out) const;
    // The top of a line's letters in `box`, and their height (the font size), in mm.
    double lineTop(const Fitted& text, const Box& box, std::size_t line) const;

private:
    Fitted fitAt(const QString& text, const TextElement& element, const Box& box,
                 double sizePt) const;
    Fitted keepBaseline(Fitted fitted, const TextElement& element, const Box& box) const;
    void wrapParagraph(const QString& paragraph, const Font& font, double width,
                       std::vector<Line>& lines) const;

    const FontMetrics& metrics_;
};

} // namespace report

#pragma once

#include "platform/report/font_metrics.h"
#include "platform/report/layout.h"
#include "platform/report/page_ops.h"

#include <QString>
#include <vector>

namespace report {

// Breaks a text into lines and places them in a box.
//
// The text's CR LF, CR and LF start new lines; other control characters print as blanks.
// With wrapping, a line wider than the box breaks at the last blank that fits, or inside a
// word that alone is wider than the box. The first baseline lies one ascent below the box's
// top, the next ones one line height apart; a line whose letters would end below the box is
// dropped, except the first. Justified lines (all but a paragraph's last) widen their blanks.
class TextLayout {
public:
    explicit TextLayout(const FontMetrics& metrics) : metrics_(metrics) {}

    struct Line {
        QString text;
        bool endsParagraph = false;
    };
    // The lines of `text` for a box `width` mm wide.
    std::vector<Line> breakLines(const QString& text, const Font& font, double width,
                                 bool wrap) const;

    // Appends one TextOp per line that fits in `box` (already placed on the page).
    void place(const QString& text, const TextElement& element, const Box& box,
               std::vector<PageOp>& out) const;

private:
    void wrapParagraph(const QString& paragraph, const Font& font, double width,
                       std::vector<Line>& lines) const;

    const FontMetrics& metrics_;
};

} // namespace report

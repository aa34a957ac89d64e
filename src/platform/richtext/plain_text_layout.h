#pragma once

#include "platform/richtext/plain_text_document.h"

#include <QSizeF>
#include <array>
#include <vector>

// Lays the lines of a PlainTextDocument out on pages, the way the rich-text layout would:
// each paragraph broken into lines at spaces, tabs and hyphens (anywhere when a word is wider
// than the line; blanks at a line's end may pass the edge), tabs to the next stop, a line that
// does not fit whole on a page moved to the next, a page break before a paragraph honoured.
// Character widths are the font's design advances without kerning; the line height and
// ascent are the ones the rich-text layout uses for the font, so page counts agree.
// All lengths are in points (1/72 inch).
class PlainTextLayout {
public:
    struct Line {
        qsizetype start = 0; // into the document's text()
        qsizetype length = 0;
    };

    // `document` must outlive the layout. `body` is the area of a page that text fills.
    PlainTextLayout(const PlainTextDocument& document, QSizeF body);

    const PlainTextDocument& document() const { return document_; }
    int pageCount() const { return static_cast<int>(pageStarts_.size()); }
    // The lines of page `index` (zero-based): [first, last) into lines().
    std::pair<std::size_t, std::size_t> pageLines(int index) const;
    const std::vector<Line>& lines() const { return lines_; }
    double lineHeight() const { return lineHeight_; }
    double ascent() const { return ascent_; }

    // The x positions (from the line's start) and lengths of the line's pieces between tabs.
    struct Piece {
        double x = 0;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    std::vector<Piece> pieces(const Line& line) const;

    // The advance of a Windows-1252 byte in the document's font.
    double advance(unsigned char byte) const { return advances_[byte]; }

private:
    void breakParagraph(const PlainTextDocument::Paragraph& paragraph);
    double nextTabStop(double x) const;

    const PlainTextDocument& document_;
    QSizeF body_;
    std::array<double, 256> advances_{};
    double lineHeight_ = 0;
    double ascent_ = 0;
    std::vector<Line> lines_;
    std::vector<std::size_t> pageStarts_; // index of each page's first line
};

/*
 * Breaks a PlainTextDocument's paragraphs into lines and pages without the rich-text layout. The
 * constructor first measures the line pitch and ascent once through a throwaway QTextDocument and
 * loads per-byte advances. It then breaks every paragraph and assigns the lines to pages, so
 * lines_ and pageStarts_ are complete before any query. pieces() reuses the same advances and tab
 * stops, so drawn positions agree with where lines were broken.
 */
#include "platform/richtext/plain_text_layout.h"

#include "platform/richtext/base14_faces.h"
#include "platform/richtext/layout_device.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double dotsToPoints = 72.0 / layoutDpi;

struct LineMetrics {
    double height = 0; // distance from one line's top to the next, in points
    double ascent = 0;
};

// The line pitch and ascent of `font` as the rich-text layout places lines, measured on a
// two-line document laid out the way PageEngine lays documents out.
LineMetrics measureLines(const QFont& font) {
    QTextDocument document;
    document.setUseDesignMetrics(true);
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("X\nX"));
    // The layout then measures in layoutDevice's dots, which dotsToPoints converts.
    document.documentLayout()->setPaintDevice(&layoutDevice());
    // A page this large keeps both lines unwrapped and on one page.
    document.setPageSize(QSizeF(100000, 100000));
    const auto* layout = document.documentLayout();
    const QRectF first = layout->blockBoundingRect(document.begin());
    const QRectF second = layout->blockBoundingRect(document.begin().next());
    const QTextLine line = document.begin().layout()->lineAt(0);
    // The pitch is the gap between the two blocks' tops, so it includes any spacing the layout
    // adds between blocks.
    return {(second.top() - first.top()) * dotsToPoints, line.ascent() * dotsToPoints};
}

// True when a line may break after byte i. In "well-known" it breaks after the hyphen; in "10-20"
// it does not; a hyphen ending the paragraph gives false.
bool isBreakAfter(const char* text, qsizetype i, qsizetype end) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
        return true;
    }
    // After a hyphen, unless a digit follows (a minus sign).
    return c == '-' && i + 1 < end && !(text[i + 1] >= '0' && text[i + 1] <= '9');
}

} // namespace

PlainTextLayout::PlainTextLayout(const PlainTextDocument& document, QSizeF body)
    : document_(document), body_(body) {
    QFont font = document.font();
    // Switched off so that the measurement matches the kerning-free advances used in
    // breakParagraph.
    font.setKerning(false);
    const LineMetrics metrics = measureLines(font);
    lineHeight_ = metrics.height;
    ascent_ = metrics.ascent;

    // Advances in points: pixels per em at 72 dpi.
    advances_ = base14::advances(font.family(), false, false, font.pointSizeF());

    // The first page exists even with no paragraphs, so pageCount() is at least 1.
    pageStarts_.push_back(0);
    double y = 0;
    for (const auto& paragraph : document.paragraphs()) {
        const std::size_t firstLine = lines_.size();
        breakParagraph(paragraph);
        for (std::size_t i = firstLine; i < lines_.size(); ++i) {
            const bool breakHere = i == firstLine && paragraph.pageBreakBefore && i > 0;
            // A new page never starts at its own first line, so an over-tall line stands alone.
            // With height 100 and pitch 12, eight lines fill 96 and the ninth starts a page.
            if (i > pageStarts_.back() && (breakHere || y + lineHeight_ > body_.height())) {
                pageStarts_.push_back(i);
                y = 0;
            }
            y += lineHeight_;
        }
    }
}

double PlainTextLayout::nextTabStop(double x) const {
    const double stop = document_.tabStop();
    // With stop 36, x=10 gives 36 and x=36 gives 72; the epsilon keeps a rounding residue just
    // below a stop from counting as before it.
    return (std::floor(x / stop + 1e-9) + 1) * stop;
}

void PlainTextLayout::breakParagraph(const PlainTextDocument::Paragraph& paragraph) {
    const char* text = document_.text().constData();
    const qsizetype end = paragraph.start + paragraph.length;
    const double width = body_.width();
    qsizetype lineStart = paragraph.start;
    qsizetype lastBreak = -1; // the position after the last break opportunity on the line
    double x = 0;
    qsizetype i = paragraph.start;
    while (i < end) {
        const auto c = static_cast<unsigned char>(text[i]);
        const double next = c == '\t' ? nextTabStop(x) : x + advances_[c];
        // Blanks may pass the edge; anything else that passes it starts a new line.
        if (next > width + 1e-9 && c != ' ' && c != '\t' && i > lineStart) {
            // With width 30 and advance 6, "ab cdefg" overflows at 'e'; the cut falls after the
            // blank (3), and the line restarts at 'c'.
            const qsizetype cut = lastBreak > lineStart ? lastBreak : i;
            lines_.push_back(Line{lineStart, cut - lineStart});
            lineStart = cut;
            lastBreak = -1;
            x = 0;
            i = cut;
            continue;
        }
        x = next;
        if (isBreakAfter(text, i, end)) {
            lastBreak = i + 1;
        }
        ++i;
    }
    // An empty paragraph still yields one line of length 0.
    lines_.push_back(Line{lineStart, end - lineStart});
}

std::pair<std::size_t, std::size_t> PlainTextLayout::pageLines(int index) const {
    const auto page = static_cast<std::size_t>(index);
    // at() throws for an index beyond the pages.
    const std::size_t first = pageStarts_.at(page);
    const std::size_t last = page + 1 < pageStarts_.size() ? pageStarts_[page + 1] : lines_.size();
    return {first, last};
}

std::vector<PlainTextLayout::Piece> PlainTextLayout::pieces(const Line& line) const {
    std::vector<Piece> result;
    const char* text = document_.text().constData();
    double x = 0;
    Piece piece{0, line.start, 0};
    for (qsizetype i = line.start; i < line.start + line.length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            if (piece.length > 0) {
                result.push_back(piece);
            }
            x = nextTabStop(x);
            // The next piece starts after the tab, at its stop; adjacent tabs add no empty piece.
            piece = Piece{x, i + 1, 0};
        } else {
            ++piece.length;
            x += advances_[c];
        }
    }
    if (piece.length > 0) {
        result.push_back(piece);
    }
    return result;
}

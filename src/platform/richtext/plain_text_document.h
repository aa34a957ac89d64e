#pragma once

#include <QByteArray>
#include <QFont>
#include <optional>
#include <vector>

class QTextDocument;

// A document that is nothing but lines of Windows-1252 text in one regular font: what a
// plain-text report becomes. Such a document can be laid out and written without the general
// rich-text machinery (PlainTextLayout, PlainTextPdfWriter), many times faster.
class PlainTextDocument {
public:
    struct Paragraph {
        qsizetype start = 0; // into text()
        qsizetype length = 0;
        bool pageBreakBefore = false;
    };

    // The plain form of `document`, or nothing when it has any formatting (a character or
    // paragraph format of its own other than a page break), a font that is not regular or not
    // one of the three metric-compatible faces, a character outside Windows-1252, or a control
    // character other than tab.
    static std::optional<PlainTextDocument> from(const QTextDocument& document);

    // Every paragraph's characters in Windows-1252, one after the other, each followed by a
    // line feed.
    const QByteArray& text() const { return text_; }
    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    // The document's font: family and size in points.
    const QFont& font() const { return font_; }
    // Changes the font's size (a plain-text report fitted to its page's width).
    void setPointSize(double points) { font_.setPointSizeF(points); }
    // The distance between tab stops, in points.
    double tabStop() const { return tabStop_; }

private:
    QByteArray text_;
    std::vector<Paragraph> paragraphs_;
    QFont font_;
    double tabStop_ = 36;
};

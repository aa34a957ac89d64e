#include "platform/report/text_layout.h"

namespace report {

namespace {

constexpr double ptPerMm = 72.0 / 25.4;
// Room for rounding when a width or height is compared with its box.
constexpr double tolerance = 1e-6;

QString printable(QStringView paragraph) {
    QString result = paragraph.toString();
    for (QChar& ch : result) {
        if (ch.unicode() < 32) {
            ch = u' ';
        }
    }
    return result;
}

} // namespace

std::vector<TextLayout::Line> TextLayout::breakLines(const QString& text, const Font& font,
                                                     double width, bool wrap) const {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        const QString paragraph = printable(QStringView(text).mid(start, end - start));
        if (wrap) {
            wrapParagraph(paragraph, font, width, lines);
        } else {
            lines.push_back({paragraph, true});
        }
        if (end >= text.size()) {
            break;
        }
        // CR LF is one break; a lone CR or LF is one too.
        start =
            end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

void TextLayout::wrapParagraph(const QString& paragraph, const Font& font, double width,
                               std::vector<Line>& lines) const {
    const double blank = metrics_.width(font, QStringLiteral(" "));
    QString current;
    double currentWidth = 0;
    bool currentUsed = false; // current holds at least one word (maybe an empty one)
    const auto flush = [&] {
        lines.push_back({current, false});
        current.clear();
        currentWidth = 0;
        currentUsed = false;
    };
    for (QString word : paragraph.split(u' ')) {
        double wordWidth = metrics_.width(font, word);
        if (currentUsed && currentWidth + blank + wordWidth <= width + tolerance) {
            current += u' ';
            current += word;
            currentWidth += blank + wordWidth;
            continue;
        }
        if (currentUsed) {
            flush();
        }
        // A word wider than the whole box is cut where the box ends, at least one letter a line.
        while (wordWidth > width + tolerance && word.size() > 1) {
            qsizetype fit = 1;
            double fitWidth = metrics_.width(font, word.left(1));
            while (fit < word.size()) {
                const double next = fitWidth + metrics_.width(font, word.mid(fit, 1));
                if (next > width + tolerance) {
                    break;
                }
                fitWidth = next;
                ++fit;
            }
            lines.push_back({word.left(fit), false});
            word = word.mid(fit);
            wordWidth = metrics_.width(font, word);
        }
        current = word;
        currentWidth = wordWidth;
        currentUsed = true;
    }
    lines.push_back({current, true});
}

TextLayout::Fitted TextLayout::fitAt(const QString& text, const TextElement& element,
                                     const Box& box, double sizePt) const {
    Fitted result;
    result.font = element.font;
    result.font.sizePt = sizePt;
    if (text.isEmpty()) {
        return result;
    }
    result.lines = breakLines(text, result.font, box.width, element.wrap);
    while (!result.lines.empty() && result.lines.back().text.isEmpty()) {
        result.lines.pop_back(); // blank lines at the end show nothing
    }
    if (result.lines.empty()) {
        return result;
    }
    result.height =
        static_cast<double>(result.lines.size() - 1) * metrics_.lineHeight(result.font) +
        sizePt / ptPerMm;
    if (!element.wrap) {
        for (const Line& line : result.lines) {
            if (metrics_.width(result.font, line.text) > box.width + tolerance) {
                result.fitsWidth = false;
                break;
            }
        }
    }
    result.fits = result.fitsWidth && result.height <= box.height + tolerance;
    return result;
}

TextLayout::Fitted TextLayout::fit(const QString& text, const TextElement& element,
                                   const Box& box) const {
    Fitted fitted = fitAt(text, element, box, element.font.sizePt);
    if (fitted.fits || element.minSizePt <= 0 || element.minSizePt >= element.font.sizePt) {
        return fitted;
    }
    constexpr double step = 0.25;
    for (double size = element.font.sizePt - step; size > element.minSizePt + tolerance;
         size -= step) {
        fitted = fitAt(text, element, box, size);
        if (fitted.fits) {
            return fitted;
        }
    }
    return fitAt(text, element, box, element.minSizePt);
}

double TextLayout::lineTop(const Fitted& text, const Box& box, std::size_t line) const {
    return box.y + static_cast<double>(line) * metrics_.lineHeight(text.font);
}

void TextLayout::place(const Fitted& text, const TextElement& element, const Box& box,
                       std::vector<TextOp>& out) const {
    const Font& font = text.font;
    const double ascent = metrics_.ascent(font);
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const Line& line = text.lines[i];
        if (line.text.isEmpty()) {
            continue;
        }
        TextOp op;
        op.font = font;
        op.color = element.color;
        op.text = line.text;
        op.baseline = lineTop(text, box, i) + ascent;
        const double lineWidth = metrics_.width(font, line.text);
        switch (element.alignment) {
        case Alignment::Left:
            op.x = box.x;
            break;
        case Alignment::Center:
            op.x = box.x + (box.width - lineWidth) / 2;
            break;
        case Alignment::Right:
            op.x = box.x + box.width - lineWidth;
            break;
        case Alignment::Justify: {
            op.x = box.x;
            const auto blanks = line.text.count(u' ');
            if (!line.endsParagraph && blanks > 0 && lineWidth < box.width) {
                op.wordSpacingPt = (box.width - lineWidth) / static_cast<double>(blanks) * ptPerMm;
            }
            break;
        }
        }
        out.push_back(std::move(op));
    }
}

} // namespace report

#include "report/text_layout.h"

#include <algorithm>

namespace report {

namespace {

// The paragraph `start` to `end` of `text`, control characters as blanks; `text` itself
// (shared, not copied) when it is the whole text and holds none.
QString printable(const QString& text, qsizetype start, qsizetype end) {
    const QStringView part = QStringView(text).mid(start, end - start);
    const bool plain =
        std::none_of(part.begin(), part.end(), [](QChar ch) { return ch.unicode() < 32; });
    if (plain) {
        return part.size() == text.size() ? text : part.toString();
    }
    QString result = part.toString();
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
        const QString paragraph = printable(text, start, end);
        if (wrap) {
            wrapParagraph(paragraph, font, width, lines);
        } else {
            lines.push_back({paragraph, true, metrics_.width(font, paragraph)});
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
    // Widths add up in font units (whole numbers, so exactly), and become millimetres only to
    // be compared with the box: a line's width is that of its text, however it was summed.
    const auto mm = [&font](double units) { return FontMetrics::millimetres(font, units); };
    const double limit = width + tolerance;
    // Most paragraphs fit on one line: measured once and kept whole.
    const double whole = metrics_.units(font, paragraph);
    if (mm(whole) <= limit) {
        lines.push_back({paragraph, true, mm(whole)});
        return;
    }
    // Words are the stretches between single blanks, so a line of whole words is the stretch
    // of the paragraph from its first word to its last.
    const QStringView text(paragraph);
    const double blank = metrics_.units(font, u" ");
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0;
    double lineUnits = 0;
    bool used = false; // the line holds at least one word (maybe an empty one)
    qsizetype start = 0;
    while (true) {
        qsizetype end = paragraph.indexOf(u' ', start);
        if (end < 0) {
            end = paragraph.size();
        }
        double wordUnits = metrics_.units(font, text.mid(start, end - start));
        if (used && mm(lineUnits + blank + wordUnits) <= limit) {
            lineEnd = end;
            lineUnits += blank + wordUnits;
        } else {
            if (used) {
                lines.push_back(
                    {paragraph.mid(lineStart, lineEnd - lineStart), false, mm(lineUnits)});
            }
            // A word wider than the whole box is cut where the box ends, at least one letter
            // a line.
            qsizetype wordStart = start;
            while (mm(wordUnits) > limit && end - wordStart > 1) {
                qsizetype fit = 1;
                double fitUnits = metrics_.units(font, text.mid(wordStart, 1));
                while (wordStart + fit < end) {
                    const double next =
                        fitUnits + metrics_.units(font, text.mid(wordStart + fit, 1));
                    if (mm(next) > limit) {
                        break;
                    }
                    fitUnits = next;
                    ++fit;
                }
                lines.push_back({paragraph.mid(wordStart, fit), false, mm(fitUnits)});
                wordStart += fit;
                wordUnits = metrics_.units(font, text.mid(wordStart, end - wordStart));
            }
            lineStart = wordStart;
            lineEnd = end;
            lineUnits = wordUnits;
            used = true;
        }
        if (end >= paragraph.size()) {
            break;
        }
        start = end + 1;
    }
    lines.push_back({paragraph.mid(lineStart, lineEnd - lineStart), true, mm(lineUnits)});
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
            if (line.width > box.width + tolerance) {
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
            return keepBaseline(fitted, element, box);
        }
    }
    fitted = fitAt(text, element, box, element.minSizePt);
    return fitted.fits ? keepBaseline(fitted, element, box) : fitted;
}

TextLayout::Fitted TextLayout::keepBaseline(Fitted fitted, const TextElement& element,
                                            const Box& box) const {
    const double lower = metrics_.ascent(element.font) - metrics_.ascent(fitted.font);
    fitted.drop = std::clamp(std::min(lower, box.height - fitted.height), 0.0, lower);
    return fitted;
}

double TextLayout::lineTop(const Fitted& text, const Box& box, std::size_t line) const {
    return box.y + text.drop + static_cast<double>(line) * metrics_.lineHeight(text.font);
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
        const double lineWidth = line.width;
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
            if (!line.endsParagraph && lineWidth < box.width) {
                // Counted here rather than by QString::count, which goes through the
                // case-aware search: every justified line of a long document passes here.
                const auto blanks = std::count(line.text.cbegin(), line.text.cend(), u' ');
                if (blanks > 0) {
                    op.wordSpacingPt =
                        (box.width - lineWidth) / static_cast<double>(blanks) * ptPerMm;
                }
            }
            break;
        }
        }
        if (element.strike) {
            op.strikeWidth = op.wordSpacingPt > 0 ? box.width : lineWidth;
        }
        out.push_back(std::move(op));
    }
}

} // namespace report

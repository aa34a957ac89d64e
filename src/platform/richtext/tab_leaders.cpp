#include "platform/richtext/tab_leaders.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace {

// The property that holds a block's leaders: one character per tab position, '0' + leader.
constexpr int leadersProperty = QTextFormat::UserProperty + 0x7ab;

QChar glyphOf(TabLeader leader) {
    switch (leader) {
    case TabLeader::Dots:
        return u'.';
    case TabLeader::Hyphens:
        return u'-';
    case TabLeader::Equals:
        return u'=';
    default:
        return {};
    }
}

} // namespace

void TabLeaders::setLeaders(QTextBlockFormat& format, const QList<TabLeader>& leaders) {
    QString codes;
    bool any = false;
    for (const TabLeader leader : leaders) {
        codes.append(QChar(u'0' + static_cast<int>(leader)));
        any = any || leader != TabLeader::None;
    }
    if (any) {
        format.setProperty(leadersProperty, codes);
    } else {
        format.clearProperty(leadersProperty);
    }
}

bool TabLeaders::hasLeaders(const QTextBlockFormat& format) {
    return format.hasProperty(leadersProperty);
}

std::vector<QTextBlock> TabLeaders::blocksWithLeaders(const QTextDocument& document) {
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (hasLeaders(block.blockFormat())) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

std::vector<LeaderMark> TabLeaders::marks(const QTextDocument& document, const QTextBlock& block) {
    std::vector<LeaderMark> result;
    const QTextBlockFormat format = block.blockFormat();
    const QString codes = format.property(leadersProperty).toString();
    const QList<QTextOption::Tab> stops = format.tabPositions();
    const QTextLayout* layout = block.layout();
    const QAbstractTextDocumentLayout* documentLayout = document.documentLayout();
    if (codes.isEmpty() || layout == nullptr || layout->lineCount() == 0) {
        return result;
    }
    // The layout places stops at their positions scaled from 96 dpi to its device's.
    QPaintDevice* device = documentLayout->paintDevice();
    const double scale = device != nullptr ? device->logicalDpiY() / 96.0 : 1.0;
    const QPointF origin = documentLayout->blockBoundingRect(block).topLeft();
    const QString text = block.text();
    for (int at = text.indexOf(u'\t'); at >= 0; at = text.indexOf(u'\t', at + 1)) {
        const QTextLine line = layout->lineForTextPosition(at);
        if (!line.isValid()) {
            continue;
        }
        const double from = line.cursorToX(at);
        const double to = line.cursorToX(at + 1);
        // The stop the tab went to: the first one past where it started, as the layout does.
        qsizetype stop = 0;
        while (stop < stops.size() && stops[stop].position * scale <= from + 0.5) {
            ++stop;
        }
        if (stop >= stops.size() || stop >= codes.size()) {
            continue;
        }
        const auto leader = static_cast<TabLeader>(codes.at(stop).unicode() - u'0');
        if (leader == TabLeader::None || to <= from) {
            continue;
        }
        const QTextCharFormat charFormat = [&] {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.position() - block.position() + fragment.length() > at) {
                    return fragment.charFormat();
                }
            }
            return block.charFormat();
        }();
        LeaderMark mark;
        mark.font = charFormat.font().resolve(document.defaultFont());
        mark.colour = charFormat.hasProperty(QTextFormat::ForegroundBrush)
                          ? charFormat.foreground().color()
                          : QColor(Qt::black);
        const QFontMetricsF metrics(mark.font, device);
        mark.baseline = origin.y() + line.y() + line.ascent();
        const QChar glyph = glyphOf(leader);
        if (glyph.isNull()) {
            mark.x = origin.x() + from;
            mark.right = origin.x() + to;
            mark.ruleWidth = metrics.lineWidth() * (leader == TabLeader::ThickLine ? 2.5 : 1.0);
            mark.ruleOffset = metrics.underlinePos();
        } else {
            // Glyphs on a grid of their own advance, so that leaders line up from line to
            // line, with a little room left at either end.
            mark.glyph = glyph;
            mark.advance = metrics.horizontalAdvance(glyph);
            if (mark.advance <= 0) {
                continue;
            }
            const double first = std::ceil((from + mark.advance / 2) / mark.advance) * mark.advance;
            mark.count =
                static_cast<int>(std::floor((to - mark.advance / 2 - first) / mark.advance));
            if (mark.count <= 0) {
                continue;
            }
            mark.x = origin.x() + first;
        }
        result.push_back(mark);
    }
    return result;
}

void TabLeaders::paint(QPainter& painter, const QTextDocument& document,
                       const std::vector<QTextBlock>& blocks, const QRectF& clip) {
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Fonts are in points: the painter's device has its own resolution, the layout another.
    const QPaintDevice* layoutDevice = layout->paintDevice();
    const double fontScale =
        layoutDevice != nullptr && painter.device() != nullptr
            ? layoutDevice->logicalDpiY() / static_cast<double>(painter.device()->logicalDpiY())
            : 1.0;
    for (const QTextBlock& block : blocks) {
        if (!block.isValid() || !layout->blockBoundingRect(block).intersects(clip)) {
            continue;
        }
        for (const LeaderMark& mark : marks(document, block)) {
            if (!clip.contains(QPointF(clip.center().x(), mark.baseline))) {
                continue; // a line of the block on another page
            }
            painter.save();
            if (mark.glyph.isNull()) {
                painter.setPen(QPen(mark.colour, mark.ruleWidth));
                const double y = mark.baseline + mark.ruleOffset;
                painter.drawLine(QPointF(mark.x, y), QPointF(mark.right, y));
            } else {
                painter.setPen(mark.colour);
                QFont font = mark.font;
                font.setPointSizeF(font.pointSizeF() * fontScale);
                painter.setFont(font);
                for (int i = 0; i < mark.count; ++i) {
                    painter.drawText(QPointF(mark.x + i * mark.advance, mark.baseline),
                                     QString(mark.glyph));
                }
            }
            painter.restore();
        }
    }
}

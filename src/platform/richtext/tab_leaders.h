#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <vector>

class QPainter;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

// What fills the room a tab leaves before the text it moves to its stop.
enum class TabLeader : std::uint8_t { None, Dots, Hyphens, Underline, ThickLine, Equals };

// One leader as drawn: glyphs (dots, hyphens, equals signs) or a rule, in the coordinates of
// the document's layout.
struct LeaderMark {
    QChar glyph;         // null for a rule
    double x = 0;        // the first glyph's left edge, or the rule's start
    double right = 0;    // the rule's end
    double baseline = 0; // the line's baseline; a rule lies below it by ruleOffset
    double advance = 0;  // from one glyph to the next
    int count = 0;       // glyphs
    double ruleOffset = 0;
    double ruleWidth = 0;
    QFont font;    // the font of the tab, resolved
    QColor colour; // its text colour
};

// Tab leaders: the layout places tabs at their stops but draws no leader, so the leaders of a
// paragraph's stops travel with its format (RtfDocumentBuilder sets them) and are worked out
// here from the laid-out lines, as marks that every output draws alike: the viewer and the
// printed pages through paint(), the fast PDF writer from marks().
class TabLeaders {
public:
    // Keeps `leaders`, one for each of the format's tab positions in order.
    static void setLeaders(QTextBlockFormat& format, const QList<TabLeader>& leaders);
    static bool hasLeaders(const QTextBlockFormat& format);

    // The blocks of `document` whose format has a leader, in document order.
    static std::vector<QTextBlock> blocksWithLeaders(const QTextDocument& document);

    // The leaders of `block`, laid out by `document`'s layout, in document coordinates.
    static std::vector<LeaderMark> marks(const QTextDocument& document, const QTextBlock& block);

    // Draws the leaders of `blocks` whose lines lie in `clip`, with a painter in document
    // coordinates.
    static void paint(QPainter& painter, const QTextDocument& document,
                      const std::vector<QTextBlock>& blocks, const QRectF& clip);
};

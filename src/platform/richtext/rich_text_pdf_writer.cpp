#include "platform/richtext/rich_text_pdf_writer.h"

#include "platform/richtext/base14_faces.h"
#include "platform/richtext/layout_device.h"
#include "platform/richtext/line_pages.h"
#include "platform/richtext/page_decorations.h"
#include "platform/richtext/pdf_output.h"
#include "platform/richtext/tab_leaders.h"
#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double dotsToPoints = 72.0 / layoutDpi;
// How far outside a page's band a table's line may lie and still be drawn on the page: half
// the widest border (a rule of three points), in layout dots.
constexpr double lineReach = 1.5 / dotsToPoints;

// The font a fragment is drawn in: its own format over the document's default font.
struct RunFont {
    QString family;
    bool bold = false;
    bool italic = false;
    double size = 12;
};

RunFont runFontOf(const QTextCharFormat& format, const QFont& defaultFont) {
    RunFont font;
    const QStringList families = format.fontFamilies().toStringList();
    font.family = families.isEmpty() ? defaultFont.family() : families.front();
    font.bold =
        (format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight()
                                                     : defaultFont.weight()) >= QFont::DemiBold;
    font.italic =
        format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    font.size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                               : defaultFont.pointSizeF();
    return font;
}

// The base-14 face of a run, or nullptr when its family has none.
const char* base14Name(const RunFont& font) {
    return base14::faceName(font.family, font.bold, font.italic);
}

// The Windows-1252 byte of a character that has one.
std::size_t byteOf(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return ch;
    }
    static const QHash<char16_t, std::size_t> upper = [] {
        QHash<char16_t, std::size_t> bytes;
        for (int b = 0x80; b < 0xA0; ++b) {
            bytes.insert(windows1252::decode(QByteArray(1, static_cast<char>(b))).at(0).unicode(),
                         static_cast<std::size_t>(b));
        }
        return bytes;
    }();
    return upper.value(ch, '?');
}

// The layout measures text in a font of a whole number of pixels at its resolution: the size
// in points that text is drawn at, so that it fills the room the layout gave it.
double laidOutSize(double points) {
    return std::round(points / 72.0 * layoutDpi) * 72.0 / layoutDpi;
}

bool isDrawableCharacter(QChar ch) {
    const char16_t c = ch.unicode();
    if (c == QChar::LineSeparator || c == 0xAD) {
        return true;
    }
    return windows1252::canEncode(QString(ch)) &&
           base14::drawsByte(static_cast<unsigned char>(byteOf(c)));
}

void setColour(pdf::ContentStream& page, const QColor& colour, bool fill) {
    if (fill) {
        page.setFillRgb(colour.redF(), colour.greenF(), colour.blueF());
    } else {
        page.setStrokeRgb(colour.redF(), colour.greenF(), colour.blueF());
    }
}

// One piece of a line drawn at once: text between tabs (and, in justified lines, between
// blanks) in one format.
struct Piece {
    int start = 0; // in the block
    int length = 0;
    QTextCharFormat format;
};

// Writes the lines of the laid-out document page by page.
class PageWriter {
public:
    PageWriter(PdfOutput& output, const QTextDocument& document, QSizeF paper, QPointF origin)
        : output_(output), document_(document), paper_(paper), origin_(origin),
          pageHeight_(document.pageSize().height()) {}

    void writeAll(int pageCount) {
        const QTextFrame* root = document_.rootFrame();
        for (QTextFrame* table : root->childFrames()) {
            tableAreas_.push_back(document_.documentLayout()->frameBoundingRect(table));
        }
        for (auto it = root->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* table = it.currentFrame()) {
                writeTable(*table);
            } else {
                writeBlock(it.currentBlock());
            }
        }
        while (pageIndex_ + 1 < pageCount) {
            nextPage();
        }
    }

private:
    void nextPage() {
        output_.nextPage(paper_);
        page_ = &output_.page();
        ++pageIndex_;
    }
    void goToPage(int page) {
        while (pageIndex_ < page || page_ == nullptr) {
            nextPage();
        }
    }

    // Document dots to page points; y from the page's bottom, as PDF counts.
    double pageX(double x) const { return origin_.x() + x * dotsToPoints; }
    double pageY(double y) const {
        return paper_.height() - (origin_.y() + (y - pageIndex_ * pageHeight_) * dotsToPoints);
    }

    // A block to write: its text, where its layout lies in the document, its leaders.
    struct BlockText {
        QTextBlock block;
        QString text;
        QPointF origin;
        bool justified = false;
        std::vector<LeaderMark> leaders;
    };
    BlockText blockText(const QTextBlock& block, QPointF origin) const {
        return {block, block.text(), origin,
                (block.blockFormat().alignment() & Qt::AlignJustify) != 0,
                TabLeaders::hasLeaders(block.blockFormat()) ? TabLeaders::marks(document_, block)
                                                            : std::vector<LeaderMark>()};
    }

    void writeBlock(const QTextBlock& block) {
        const QTextLayout* layout = block.layout();
        if (!layout) {
            return;
        }
        const BlockText text = blockText(block, layout->position());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            goToPage(pageOfLine(text.origin.y() + line.y(), line.height(), pageHeight_));
            writeTextLine(text, line);
        }
    }

    void writeTextLine(const BlockText& text, const QTextLine& line) {
        const double top = text.origin.y() + line.y();
        writeLine(text.block, text.text, line, top, text.justified, text.origin.x());
        for (const LeaderMark& leader : text.leaders) {
            if (std::abs(leader.baseline - (top + line.ascent())) < 1) {
                writeLeader(leader);
            }
        }
    }

    // A table: its lines go on the pages in page order (the cells of a row that breaks
    // across pages have lines on both), each page of it with its cells' backgrounds and
    // borders first, as the layout draws them (PageDecorations).
    void writeTable(const QTextFrame& table) {
        QAbstractTextDocumentLayout* layout = document_.documentLayout();
        std::vector<BlockText> blocks;
        struct TableLine {
            int page;
            std::size_t block;
            int line;
        };
        std::vector<TableLine> lines;
        for (QTextBlock block = document_.findBlock(table.firstPosition());
             block.isValid() && block.position() <= table.lastPosition(); block = block.next()) {
            if (!block.layout()) {
                continue;
            }
            blocks.push_back(blockText(block, layout->blockBoundingRect(block).topLeft()));
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                lines.push_back(TableLine{
                    pageOfLine(blocks.back().origin.y() + line.y(), line.height(), pageHeight_),
                    blocks.size() - 1, i});
            }
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const TableLine& a, const TableLine& b) { return a.page < b.page; });
        const QRectF area = layout->frameBoundingRect(const_cast<QTextFrame*>(&table));
        int first = static_cast<int>(std::floor((area.top() + 1) / pageHeight_));
        int last = static_cast<int>(std::floor((area.bottom() - 1) / pageHeight_));
        if (!lines.empty()) {
            first = std::min(first, lines.front().page);
            last = std::max(last, lines.back().page);
        }
        auto next = lines.begin();
        for (int page = std::max({first, pageIndex_, 0}); page <= last; ++page) {
            goToPage(page);
            // The decorations of every table on the page come at once, with the first. The
            // layout draws the page's whole band (a clip narrowed to the table puts a centred
            // table's cells out of place); what lies outside the tables is left out.
            if (page > decoratedPage_) {
                const QRectF view(-pageHeight_, page * pageHeight_, 3 * pageHeight_, pageHeight_);
                writeDecorations(PageDecorations::record(document_, view), view);
                decoratedPage_ = page;
            }
            for (; next != lines.end() && next->page <= page; ++next) {
                writeTextLine(blocks[next->block],
                              blocks[next->block].block.layout()->lineAt(next->line));
            }
        }
    }

    // Fills and lines in document dots, kept within `view` (a page's part of a table).
    void writeDecorations(const std::vector<Decoration>& decorations, const QRectF& view) {
        const auto inTable = [this](QPointF point) {
            return std::any_of(tableAreas_.begin(), tableAreas_.end(), [&](const QRectF& area) {
                return area.adjusted(-lineReach, -lineReach, lineReach, lineReach).contains(point);
            });
        };
        for (const Decoration& decoration : decorations) {
            const QPointF middle = decoration.area.isEmpty()
                                       ? decoration.line.center()
                                       : decoration.area.boundingRect().center();
            if (!inTable(middle)) {
                continue; // a highlighted word outside the tables: writeLine draws it
            }
            if (!decoration.area.isEmpty()) {
                const QPolygonF area = decoration.area.intersected(QPolygonF(view));
                if (area.size() < 3) {
                    continue;
                }
                setColour(*page_, decoration.colour, true);
                page_->moveTo(pageX(area[0].x()), pageY(area[0].y()));
                for (qsizetype i = 1; i < area.size(); ++i) {
                    page_->lineTo(pageX(area[i].x()), pageY(area[i].y()));
                }
                page_->fill();
                continue;
            }
            // A border on the page's top or bottom edge lies half outside it.
            const QRectF band = view.adjusted(0, -lineReach, 0, lineReach);
            QLineF line = decoration.line;
            const double top = std::min(line.y1(), line.y2());
            const double bottom = std::max(line.y1(), line.y2());
            if (bottom < band.top() || top > band.bottom()) {
                continue;
            }
            line.setP1(QPointF(line.x1(), std::clamp(line.y1(), band.top(), band.bottom())));
            line.setP2(QPointF(line.x2(), std::clamp(line.y2(), band.top(), band.bottom())));
            setColour(*page_, decoration.colour, false);
            page_->setLineWidth(decoration.width * dotsToPoints);
            page_->moveTo(pageX(line.x1()), pageY(line.y1()));
            page_->lineTo(pageX(line.x2()), pageY(line.y2()));
            page_->stroke();
        }
    }

    void writeLeader(const LeaderMark& leader) {
        const char* face =
            base14::faceName(leader.font.family(), leader.font.bold(), leader.font.italic());
        if (face == nullptr) {
            return;
        }
        const double size = laidOutSize(leader.font.pointSizeF());
        if (leader.glyph.isNull()) {
            setColour(*page_, leader.colour, false);
            page_->setLineWidth(leader.ruleWidth * dotsToPoints);
            const double y = pageY(leader.baseline + leader.ruleOffset);
            page_->moveTo(pageX(leader.x), y);
            page_->lineTo(pageX(leader.right), y);
            page_->stroke();
            return;
        }
        // The glyphs' advance is the face's own at this size, so one run places them all.
        const QByteArray glyphs(leader.count, static_cast<char>(leader.glyph.unicode()));
        setColour(*page_, leader.colour, true);
        page_->beginText();
        page_->setFont(output_.font(face), size);
        page_->showBytesAt(pageX(leader.x), pageY(leader.baseline), glyphs);
        page_->endText();
    }

    std::vector<Piece> piecesOf(const QTextBlock& block, const QString& text, int from, int to,
                                bool justified) const {
        std::vector<Piece> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fragmentStart = fragment.position() - block.position();
            const int start = std::max(from, fragmentStart);
            const int end = std::min(to, fragmentStart + fragment.length());
            int pieceStart = start;
            for (int i = start; i <= end; ++i) {
                const bool cut = i == end || text.at(i) == u'\t' ||
                                 text.at(i) == QChar::LineSeparator ||
                                 (justified && text.at(i) == u' ');
                if (cut) {
                    if (i > pieceStart) {
                        pieces.push_back(Piece{pieceStart, i - pieceStart, fragment.charFormat()});
                    }
                    pieceStart = i + 1;
                }
            }
        }
        return pieces;
    }

    void writeLine(const QTextBlock& block, const QString& text, const QTextLine& line, double top,
                   bool justified, double originX) {
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const bool lastLine = line.lineNumber() == block.layout()->lineCount() - 1 ||
                              (lineEnd > 0 && text.at(lineEnd - 1) == QChar::LineSeparator);
        const bool stretch = justified && !lastLine;
        const std::vector<Piece> pieces = piecesOf(block, text, lineStart, lineEnd, stretch);
        if (pieces.empty()) {
            return;
        }
        const double baseline = top + line.ascent();
        const std::vector<Placed> placed = place(block, text, line, pieces, stretch, originX);
        // Backgrounds first, then the text over them, then the lines through or under it.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QTextCharFormat& format = pieces[i].format;
            if (format.hasProperty(QTextFormat::BackgroundBrush)) {
                setColour(*page_, format.background().color(), true);
                page_->rectangle(pageX(placed[i].x), pageY(top + line.height()),
                                 (placed[i].right - placed[i].x) * dotsToPoints,
                                 line.height() * dotsToPoints);
                page_->fill();
            }
        }
        page_->beginText();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QTextCharFormat& format = pieces[i].format;
            const RunFont font = runFontOf(format, document_.defaultFont());
            page_->setFont(output_.font(base14Name(font)), laidOutSize(font.size));
            setColour(*page_, textColour(format), true);
            QString characters = text.mid(pieces[i].start, pieces[i].length);
            characters.remove(QChar(0xAD));
            const QByteArray bytes = windows1252::encode(characters);
            page_->showBytesAt(pageX(placed[i].x), pageY(baseline), bytes);
        }
        page_->endText();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QTextCharFormat& format = pieces[i].format;
            if (!format.fontUnderline() && !format.fontStrikeOut()) {
                continue;
            }
            const double size = runFontOf(format, document_.defaultFont()).size;
            setColour(*page_, textColour(format), false);
            page_->setLineWidth(size * 0.05);
            const auto rule = [&](double pointsBelowBaseline) {
                const double y = pageY(baseline) - pointsBelowBaseline;
                page_->moveTo(pageX(placed[i].x), y);
                page_->lineTo(pageX(placed[i].right), y);
                page_->stroke();
            };
            if (format.fontUnderline()) {
                rule(size * 0.1);
            }
            if (format.fontStrikeOut()) {
                rule(-size * 0.3);
            }
        }
    }

    struct Placed {
        double x;     // left edge, in document dots
        double right; // right edge
    };

    // Where the pieces of a line go, worked out as the layout placed them: plain advances
    // (no kerning), tabs to the next stop from the line's start, the line's alignment, and
    // in a justified line the spare width shared among its blanks. Reading the positions back
    // from the layout would shape every line again.
    std::vector<Placed> place(const QTextBlock& block, const QString& text, const QTextLine& line,
                              const std::vector<Piece>& pieces, bool stretch, double originX) {
        const int lineStart = line.textStart();
        int lineEnd = lineStart + line.textLength();
        while (lineEnd > lineStart &&
               (text.at(lineEnd - 1) == u' ' || text.at(lineEnd - 1) == QChar::LineSeparator)) {
            --lineEnd; // blanks at the end take no room
        }
        double start = line.x();
        double extraPerBlank = 0;
        if (stretch) {
            const double spare = std::max(0.0, line.width() - line.naturalTextWidth());
            const auto blanks = std::count(text.begin() + lineStart, text.begin() + lineEnd, u' ');
            extraPerBlank = blanks > 0 ? spare / static_cast<double>(blanks) : 0;
        } else if (block.blockFormat().alignment() &
                   (Qt::AlignRight | Qt::AlignTrailing | Qt::AlignHCenter)) {
            // The layout's own offset; such lines (headings, totals) are few.
            int first = lineStart;
            start = line.cursorToX(&first);
        }
        const double tab = document_.defaultTextOption().tabStopDistance() * layoutDpi / 96.0;
        // A paragraph's own stops (right, centre, decimal) place text as the layout did.
        const bool ownStops = !block.blockFormat().tabPositions().isEmpty();
        std::vector<Placed> placed;
        placed.reserve(pieces.size());
        double x = 0; // from the line's start
        int at = lineStart;
        std::size_t next = 0;
        const Advances* advances = nullptr;
        for (; at <= lineEnd && next < pieces.size(); ++at) {
            if (at == pieces[next].start) {
                advances = &advancesFor(pieces[next].format);
                placed.push_back(Placed{x, x});
            }
            if (at == lineEnd) {
                break;
            }
            const QChar ch = text.at(at);
            if (ch == u'\t' && ownStops) {
                x = line.cursorToX(at + 1) - start;
            } else if (ch == u'\t') {
                x = tab > 0 ? (std::floor(x / tab + 1e-9) + 1) * tab : x;
            } else if (advances != nullptr && ch != QChar(0xAD) && ch != QChar::LineSeparator) {
                x += advances->of(ch);
                if (ch == u' ' && stretch) {
                    x += extraPerBlank;
                }
            }
            if (at + 1 == pieces[next].start + pieces[next].length) {
                placed.back().right = x;
                ++next;
            }
        }
        while (placed.size() < pieces.size()) {
            placed.push_back(Placed{x, x});
        }
        for (Placed& p : placed) {
            p.x += start + originX;
            p.right = std::max(p.x, p.right + start + originX);
        }
        return placed;
    }

    // The advances of the Windows-1252 characters in one face and size, in document dots.
    struct Advances {
        std::array<double, 256> width{};
        double of(QChar ch) const { return width[byteOf(ch.unicode())]; }
    };

    const Advances& advancesFor(const QTextCharFormat& format) {
        const RunFont font = runFontOf(format, document_.defaultFont());
        const QString key =
            QString::fromLatin1(base14Name(font)) + u' ' + QString::number(font.size);
        auto it = advances_.find(key);
        if (it == advances_.end()) {
            const double pixelsPerEm = laidOutSize(font.size) / 72.0 * layoutDpi;
            const Advances table{
                base14::advances(font.family, font.bold, font.italic, pixelsPerEm)};
            it = advances_.emplace(key, table).first;
        }
        return it->second;
    }

    static QColor textColour(const QTextCharFormat& format) {
        return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                : QColor(Qt::black);
    }

    PdfOutput& output_;
    const QTextDocument& document_;
    QSizeF paper_;
    QPointF origin_;
    double pageHeight_;
    pdf::ContentStream* page_ = nullptr; // the page being drawn
    int pageIndex_ = -1;
    int decoratedPage_ = -1; // the last page whose tables' decorations are written
    std::vector<QRectF> tableAreas_;
    std::unordered_map<QString, Advances> advances_;
};

} // namespace

bool RichTextPdfWriter::canWrite(const QTextDocument& document) {
    // Tables in the document's own flow; no other frames, no tables inside tables.
    for (const QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (qobject_cast<const QTextTable*>(frame) == nullptr || !frame->childFrames().isEmpty()) {
            return false;
        }
    }
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const RunFont font = runFontOf(format, defaultFont);
            if (format.isImageFormat() ||
                format.verticalAlignment() != QTextCharFormat::AlignNormal ||
                base14Name(font) == nullptr) {
                return false;
            }
            const QString text = fragment.text();
            for (const QChar ch : text) {
                if (!isDrawableCharacter(ch)) {
                    return false;
                }
            }
        }
    }
    return true;
}

void RichTextPdfWriter::write(const QTextDocument& document, int pageCount, QSizeF paper,
                              QPointF origin, ReplacingFile& file, const QString& title) {
    PdfOutput output(file, title);
    PageWriter(output, document, paper, origin).writeAll(pageCount);
    output.save();
}

#include "platform/richtext/rtf_document_builder.h"

#include "platform/richtext/tab_leaders.h"

#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace {

// Twips to pixels at 96 dpi (1440 twips to the inch).
double pixels(int twips) {
    return twips / 15.0;
}

std::uint64_t keyOf(const RtfCharState& s) {
    // The parser keeps every field within these widths, so the key is unique per state.
    std::uint64_t key = static_cast<std::uint16_t>(s.font + 1);
    key = (key << 12) | static_cast<std::uint64_t>(s.halfPoints & 0xFFF);
    key = (key << 12) | static_cast<std::uint64_t>(s.foreground & 0xFFF);
    key = (key << 12) | static_cast<std::uint64_t>(s.background & 0xFFF);
    key = (key << 2) | (s.vertical & 3u);
    key = (key << 1) | (s.bold ? 1u : 0u);
    key = (key << 1) | (s.italic ? 1u : 0u);
    key = (key << 1) | (s.underline ? 1u : 0u);
    key = (key << 1) | (s.strike ? 1u : 0u);
    return key;
}

// Rows of one table past which the next row starts a table of its own right under it, with
// the same columns: a row added to a table costs Qt time in proportion to the table's size,
// which would make long tabular reports slow to read and lay out.
constexpr int rowsPerTable = 100;

// The edges of a row's cells in twips: the row's left edge, then each cell's right edge, each
// at least a twip right of the one before. A row that defines no cell has one cell of no set
// width.
std::vector<int> edgesOf(const RtfRowDefinition& row) {
    std::vector<int> edges{row.left};
    for (const RtfCellDefinition& cell : row.cells) {
        edges.push_back(std::max(cell.right, edges.back() + 1));
    }
    return edges;
}

QTextTableFormat tableFormat(const RtfRowDefinition& row, const std::vector<int>& edges) {
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    QList<QTextLength> widths;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        widths.append(QTextLength(QTextLength::FixedLength, pixels(edges[i] - edges[i - 1])));
    }
    if (widths.isEmpty()) {
        widths.append(QTextLength(QTextLength::PercentageLength, 100));
    }
    format.setColumnWidthConstraints(widths);
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    format.setAlignment(alignments[std::min<int>(row.alignment, 2)]);
    if (row.alignment == 0) {
        format.setLeftMargin(pixels(row.left));
    }
    return format;
}

// A cell's shading: the background colour, covered by the pattern colour (black when none
// is named) to the \clshdng share.
QColor shadingOf(const RtfCellDefinition& cell, const RtfTables& tables) {
    const QColor background = tables.color(cell.background);
    if (cell.shading <= 0) {
        return background;
    }
    const QColor base = background.isValid() ? background : QColor(Qt::white);
    const QColor pattern =
        tables.color(cell.patternColor).isValid() ? tables.color(cell.patternColor) : Qt::black;
    const double share = cell.shading / 10000.0;
    const auto mix = [share](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * share));
    };
    return QColor(mix(base.red(), pattern.red()), mix(base.green(), pattern.green()),
                  mix(base.blue(), pattern.blue()));
}

void setBorder(QTextTableCellFormat& format, QTextFormat::Property side, const RtfBorder& border,
               const RtfTables& tables) {
    if (!border.present) {
        return;
    }
    // A border of no width is the thinnest a page shows: half a point.
    const double width = pixels(border.width > 0 ? border.width : 10);
    const QColor colour =
        tables.color(border.color).isValid() ? tables.color(border.color) : Qt::black;
    const auto style =
        border.doubled ? QTextFrameFormat::BorderStyle_Double : QTextFrameFormat::BorderStyle_Solid;
    // The style and brush properties follow each width property in Qt's numbering.
    const int styleOffset = QTextFormat::TableCellTopBorderStyle - QTextFormat::TableCellTopBorder;
    const int brushOffset = QTextFormat::TableCellTopBorderBrush - QTextFormat::TableCellTopBorder;
    format.setProperty(side, border.doubled ? width * 3 : width);
    format.setProperty(side + styleOffset, static_cast<int>(style));
    format.setProperty(side + brushOffset, QBrush(colour));
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables)
    : document_(document), tables_(tables) {
    document_.setUndoRedoEnabled(false);
    document_.clear();
    cursor_ = QTextCursor(&document_);
    // Inside one edit block the cursor does not work out its on-screen position after each
    // insert, which would lay the growing paragraph out again and again.
    cursor_.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder() {
    if (editing_) {
        cursor_.endEditBlock();
    }
}

void RtfDocumentBuilder::appendAscii(QByteArrayView bytes, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QLatin1StringView(bytes.data(), bytes.size()));
}

void RtfDocumentBuilder::appendEncoded(QByteArrayView bytes, int codePage,
                                       const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty() && encodedCodePage_ != codePage) {
        flushEncoded();
    }
    encodedCodePage_ = codePage;
    encoded_.append(bytes.data(), bytes.size());
}

void RtfDocumentBuilder::appendChar(char16_t ch, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QChar(ch));
}

void RtfDocumentBuilder::appendUtf8(QByteArrayView bytes, const RtfCharState& format) {
    beginText(format);
    if (!encoded_.isEmpty()) {
        flushEncoded();
    }
    run_.append(QString::fromUtf8(bytes));
}

void RtfDocumentBuilder::beginText(const RtfCharState& format) {
    if (!inRow_) {
        table_ = nullptr; // text between tables: the next row starts a table of its own
    }
    if (paragraphPending_) {
        openPendingParagraph();
    }
    if (!(format == runFormat_)) {
        flushEncoded();
        flushRun();
        runFormat_ = format;
    }
}

void RtfDocumentBuilder::flushEncoded() {
    if (!encoded_.isEmpty()) {
        decoder(encodedCodePage_).decode(encoded_, run_);
        encoded_.clear();
    }
}

void RtfDocumentBuilder::flushRun() {
    if (!run_.isEmpty()) {
        cursor_.insertText(run_, charFormat(runFormat_));
        run_.clear();
        blockHasText_ = true;
    }
}

void RtfDocumentBuilder::openPendingParagraph() {
    paragraphPending_ = false;
    cursor_.insertBlock();
    blockHasText_ = false;
    blockBreaks_ = pageBreakPending_;
    pageBreakPending_ = false;
}

void RtfDocumentBuilder::applyParagraph(const RtfParagraphState& paragraph,
                                        const RtfCharState& mark) {
    flushEncoded();
    flushRun();
    RtfParagraphState wanted = paragraph;
    wanted.pageBreakBefore = wanted.pageBreakBefore || blockBreaks_;
    if (!blockHasFormat_ || !(wanted == blockState_)) {
        cursor_.setBlockFormat(blockFormat(wanted));
        blockState_ = wanted;
        blockHasFormat_ = true;
    }
    if (!blockHasText_) {
        // An empty line is as high as its paragraph mark's font.
        cursor_.setBlockCharFormat(charFormat(mark));
    }
}

void RtfDocumentBuilder::endParagraph(const RtfParagraphState& paragraph,
                                      const RtfCharState& mark) {
    if (!inRow_) {
        table_ = nullptr;
    }
    if (paragraphPending_) {
        openPendingParagraph();
    }
    applyParagraph(paragraph, mark);
    paragraphPending_ = true;
}

void RtfDocumentBuilder::breakPage(const RtfParagraphState& paragraph, const RtfCharState& mark) {
    if (inRow_) {
        return; // a page break inside a cell: the row breaks where the page ends
    }
    table_ = nullptr;
    if (paragraphPending_) {
        if (pageBreakPending_) {
            // A second break in a row: an empty page between them.
            endParagraph(paragraph, mark);
        }
        pageBreakPending_ = true;
        return;
    }
    if (blockHasText_ || !run_.isEmpty() || !encoded_.isEmpty()) {
        endParagraph(paragraph, mark);
        pageBreakPending_ = true;
        return;
    }
    // The paragraph has no text yet: it starts the new page itself, unless it is the
    // document's first, which has no page before it.
    if (cursor_.blockNumber() > 0) {
        blockBreaks_ = true;
    }
}

void RtfDocumentBuilder::beginRow(const RtfRowDefinition& row) {
    flushEncoded();
    flushRun();
    const std::vector<int> edges = edgesOf(row);
    const bool mergeOpen = std::any_of(verticalMergeStart_.begin(), verticalMergeStart_.end(),
                                       [](int start) { return start >= 0; });
    if (table_ != nullptr && !inRow_ && edges == tableEdges_ &&
        (table_->rows() < rowsPerTable || mergeOpen)) {
        table_->appendRows(1);
        ++row_;
    } else {
        if (inRow_) {
            endRow(row);
        }
        QTextTableFormat format = tableFormat(row, edges);
        if (pageBreakPending_ || (blockBreaks_ && !blockHasText_)) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        pageBreakPending_ = false;
        // The layout hides the empty block right before a table (and right after one): the
        // table gets a block of its own, so that an empty paragraph before it still shows.
        if (paragraphPending_) {
            openPendingParagraph();
        } else if (blockHasText_) {
            cursor_.insertBlock(); // a paragraph without its \par: the table goes after it
        }
        const int columns = std::max(1, static_cast<int>(edges.size()) - 1);
        table_ = cursor_.insertTable(1, columns, format);
        tableEdges_ = edges;
        row_ = 0;
        verticalMergeStart_.assign(static_cast<std::size_t>(columns), -1);
    }
    inRow_ = true;
    formatRow(row);
    enterCell(0);
}

void RtfDocumentBuilder::enterCell(int column) {
    column_ = column;
    cursor_.setPosition(table_->cellAt(row_, column).firstPosition());
    paragraphPending_ = false;
    blockHasText_ = false;
    blockHasFormat_ = false;
    blockBreaks_ = false;
}

void RtfDocumentBuilder::endCell(const RtfParagraphState& paragraph, const RtfCharState& mark) {
    if (!inRow()) {
        return;
    }
    if (paragraphPending_) {
        paragraphPending_ = false; // a \par right before \cell opens no empty paragraph
    } else {
        RtfParagraphState inCell = paragraph;
        inCell.pageBreakBefore = false;
        applyParagraph(inCell, mark);
    }
    if (column_ + 1 < table_->columns()) {
        enterCell(column_ + 1);
    } else {
        paragraphPending_ = true; // more cells than the row defines: they go on in the last
    }
}

void RtfDocumentBuilder::formatRow(const RtfRowDefinition& row) {
    const int columns = table_->columns();
    for (int column = 0; column < columns; ++column) {
        QTextTableCellFormat format;
        format.setLeftPadding(pixels(row.gap));
        format.setRightPadding(pixels(row.gap));
        format.setTopPadding(0);
        format.setBottomPadding(0);
        if (column < static_cast<int>(row.cells.size())) {
            const RtfCellDefinition& cell = row.cells[static_cast<std::size_t>(column)];
            setBorder(format, QTextFormat::TableCellTopBorder, cell.top, tables_);
            setBorder(format, QTextFormat::TableCellLeftBorder, cell.left, tables_);
            setBorder(format, QTextFormat::TableCellBottomBorder, cell.bottom, tables_);
            setBorder(format, QTextFormat::TableCellRightBorder, cell.rightBorder, tables_);
            if (const QColor shading = shadingOf(cell, tables_); shading.isValid()) {
                format.setBackground(shading);
            }
            static constexpr QTextCharFormat::VerticalAlignment vertical[] = {
                QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle,
                QTextCharFormat::AlignBottom};
            format.setVerticalAlignment(vertical[std::min<int>(cell.vertical, 2)]);
        }
        QTextTableCell cell = table_->cellAt(row_, column);
        if (cell.row() == row_ && cell.column() == column) {
            cell.setFormat(format);
        }
    }
}

void RtfDocumentBuilder::endRow(const RtfRowDefinition& row) {
    if (!inRow()) {
        return;
    }
    flushEncoded();
    flushRun();
    if (edgesOf(row) == tableEdges_) {
        formatRow(row); // a row may define its cells again at its end
        using Merge = RtfCellDefinition::Merge;
        const int columns = std::min(table_->columns(), static_cast<int>(row.cells.size()));
        for (int column = 0; column < columns; ++column) {
            const auto& cell = row.cells[static_cast<std::size_t>(column)];
            int& start = verticalMergeStart_[static_cast<std::size_t>(column)];
            if (cell.verticalMerge == Merge::First) {
                start = row_;
            } else if (cell.verticalMerge == Merge::Continued && start >= 0) {
                table_->mergeCells(start, column, row_ - start + 1, 1);
            } else {
                start = -1;
            }
        }
        for (int column = 0; column < columns; ++column) {
            if (row.cells[static_cast<std::size_t>(column)].merge != Merge::First) {
                continue;
            }
            int span = 1;
            while (column + span < columns &&
                   row.cells[static_cast<std::size_t>(column + span)].merge == Merge::Continued) {
                ++span;
            }
            if (span > 1) {
                table_->mergeCells(row_, column, 1, span);
            }
        }
    }
    leaveRow();
}

void RtfDocumentBuilder::leaveRow() {
    inRow_ = false;
    // The block after the table, which the layout hides while it is empty: what follows
    // the table starts a paragraph after it.
    cursor_.setPosition(table_->lastPosition() + 1);
    paragraphPending_ = true;
    pageBreakPending_ = false;
    blockHasText_ = false;
    blockHasFormat_ = false;
    blockBreaks_ = false;
}

void RtfDocumentBuilder::finish(const RtfParagraphState& paragraph, const RtfCharState& mark) {
    if (inRow_) {
        leaveRow();
    }
    if (!paragraphPending_) {
        applyParagraph(paragraph, mark);
    }
    if (editing_) {
        editing_ = false;
        cursor_.endEditBlock();
    }
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharState& s) {
    const std::uint64_t key = keyOf(s);
    const auto found = charFormats_.find(key);
    if (found != charFormats_.end()) {
        return found->second;
    }
    QTextCharFormat format;
    if (const RtfFontEntry* font = tables_.font(s.font); font && !font->family.isEmpty()) {
        format.setFontFamilies(QStringList{font->family});
    }
    format.setFontPointSize(std::max(1, s.halfPoints) / 2.0);
    // A rich edit does not kern; without kerning, widths are the faces' plain advances.
    format.setFontKerning(false);
    if (s.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (s.italic) {
        format.setFontItalic(true);
    }
    if (s.underline) {
        format.setFontUnderline(true);
    }
    if (s.strike) {
        format.setFontStrikeOut(true);
    }
    if (s.vertical == 1) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (s.vertical == 2) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    if (const QColor color = tables_.color(s.foreground); color.isValid()) {
        format.setForeground(color);
    }
    if (const QColor color = tables_.color(s.background); color.isValid()) {
        format.setBackground(color);
    }
    return charFormats_.emplace(key, format).first->second;
}

QTextBlockFormat RtfDocumentBuilder::blockFormat(const RtfParagraphState& s) const {
    QTextBlockFormat format;
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
    format.setAlignment(alignments[s.alignment & 3u]);
    format.setLeftMargin(pixels(s.leftIndent));
    format.setRightMargin(pixels(s.rightIndent));
    format.setTextIndent(pixels(s.firstLineIndent));
    format.setTopMargin(pixels(s.spaceBefore));
    format.setBottomMargin(pixels(s.spaceAfter));
    if (s.lineSpacing != 0) {
        if (s.lineSpacingMultiple) {
            format.setLineHeight(std::abs(s.lineSpacing) * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
        } else if (s.lineSpacing > 0) {
            format.setLineHeight(pixels(s.lineSpacing), QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(pixels(-s.lineSpacing), QTextBlockFormat::FixedHeight);
        }
    }
    if (s.pageBreakBefore) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    if (!s.tabs.empty()) {
        std::vector<RtfTabStop> tabs = s.tabs;
        std::stable_sort(tabs.begin(), tabs.end(),
                         [](const auto& a, const auto& b) { return a.position < b.position; });
        QList<QTextOption::Tab> stops;
        QList<TabLeader> leaders;
        for (const RtfTabStop& tab : tabs) {
            static constexpr QTextOption::TabType types[] = {
                QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                QTextOption::DelimiterTab};
            // Decimal stops align on the decimal comma of the reports' language.
            stops.append(QTextOption::Tab(pixels(tab.position), types[static_cast<int>(tab.kind)],
                                          tab.kind == RtfTabStop::Kind::Decimal ? u',' : QChar()));
            leaders.append(static_cast<TabLeader>(tab.leader));
        }
        format.setTabPositions(stops);
        TabLeaders::setLeaders(format, leaders);
    }
    return format;
}

CodePageDecoder& RtfDocumentBuilder::decoder(int codePage) {
    auto& slot = decoders_[codePage];
    if (!slot) {
        slot = std::make_unique<CodePageDecoder>(codePage);
    }
    return *slot;
}

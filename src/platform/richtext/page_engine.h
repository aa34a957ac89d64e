#pragma once

#include "platform/richtext/page_setup.h"

#include <QPointF>
#include <QString>
#include <QTextBlock>
#include <memory>
#include <optional>
#include <vector>

class PlainTextDocument;
class PlainTextLayout;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// Lays a rich-text document out on pages and paints them: page count for a print dialog,
// pages onto a printer (QPrinter) or PDF writer, PDF export.
//
// Layout is made once, in the constructor, at a fixed resolution with the fonts' design
// metrics, so the page count does not depend on the screen or the printer. A document that
// is plain text in one regular face (what ReportTextLoader makes of a text report) takes a
// fast path: its own line layout and a PDF in the base-14 face of the same metrics, many
// times faster than the general layout, with the same page breaks. Fonts come from
// the document (FontMapping has already chosen installed faces when RtfReader or
// ReportTextLoader built it); tab stops are the paragraphs' own (with their leaders,
// TabLeaders), else every half inch. A plain-text report (marked by
// ReportTextLoader) is shrunk to the size at which its widest line fits the page's width
// (FixedColumnFit). A block whose format asks for a
// page break before it starts a new page. Text reaches the page's right and bottom edges when
// those margins are 0.
//
// Order of use: construct (lays out; may take a while for a long document), then pageCount(),
// paint() and exportPdf() as often as needed. Not thread-safe; use on the thread that owns
// the document.
class PageEngine {
public:
    // Lays out a copy of `document`; the document itself (shown in an editor, say) is not
    // changed.
    PageEngine(const QTextDocument& document, const PageSetup& setup);
    // Lays out `document` itself, which the engine takes over (no copy: the fast path for a
    // document made only to be paged or exported).
    PageEngine(std::unique_ptr<QTextDocument> document, const PageSetup& setup);
    ~PageEngine();
    PageEngine(const PageEngine&) = delete;
    PageEngine& operator=(const PageEngine&) = delete;

    const PageSetup& setup() const { return setup_; }

    // Number of pages; at least 1 (an empty document is one empty page).
    int pageCount() const;

    // Paints the pages of `range` that exist onto `device`, each at the paper's top left
    // corner plus the margins, starting a new device page between them; pages of the range
    // beyond the last page are not painted. Begins and ends its own painter on the device
    // (a printer job starts and ends here). Answers how many pages were painted. Throws Error
    // when the device cannot be painted on or a new page cannot be started. The device's
    // paper should be the setup's; its own margins are allowed for.
    int paint(QPagedPaintDevice& device, PageRange range = {}) const;

    // The same on a painter already begun on `device`, which stays active: a caller printing
    // to a printer can abort the job (QPrinter::abort) when this throws, before ending the
    // painter.
    int paint(QPainter& painter, QPagedPaintDevice& device, PageRange range = {}) const;

    // Writes every page to a PDF file at `path` (created or replaced whole through a
    // ReplacingFile: the old file stays until the new one is complete), with `title` as the
    // document's title. Throws Error naming the file as `shownName` (empty: `path`) when it
    // cannot be written, with the reason (a device, a full disk, a font size refused).
    void exportPdf(const QString& path, const QString& title = {},
                   const QString& shownName = {}) const;

private:
    bool layOutPlain(const QTextDocument& document, std::optional<double> fittedSize);
    void layOutRich(std::optional<double> fittedSize);
    void paintPage(QPainter& painter, int index, QPointF origin, double deviceDpi) const;
    void paintPlainPage(QPainter& painter, int index, QPointF origin, double deviceDpi) const;

    PageSetup setup_;
    std::unique_ptr<QTextDocument> document_;  // the general path
    std::unique_ptr<PlainTextDocument> plain_; // the plain-text path
    std::unique_ptr<PlainTextLayout> plainLayout_;
    std::vector<QTextBlock> leaderBlocks_; // blocks with tab leaders, drawn over the layout
    int pageCount_ = 1;
};

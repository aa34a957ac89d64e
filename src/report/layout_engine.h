#pragma once

#include "report/data_links.h"
#include "report/layout.h"
#include "report/page_ops.h"
#include "report/report_parameters.h"

#include <functional>
#include <optional>

namespace report {

class FontMetrics;

// Lays out a report: bands on pages, records of the detail link in rows and columns, texts
// substituted, wrapped, set smaller or grown to fit, images decoded, bar codes encoded,
// `${page}` and `${pages}` resolved. Pure: it reads its inputs and writes nothing.
//
// Pages: the page header at the top margin and the page footer at the bottom margin of every
// page; between them the title, the detail header and rows, the summary. A band that does
// not fit the room left starts a new page when it fits an empty one; a taller band is cut
// between its lines of text and pictures (shapes are cut through) and continues on the next
// pages, each with the page header, the page footer and, while detail rows go on, the
// detail header. Empty room at the bottom of a band is dropped at a page end.
//
// Failures (Error): a text that does not fit its box even at its minimum size and does not
// grow, naming the layout, the value's fields or parameters and the record; a single item
// (a picture, a bar code, one line of text) taller than the room a page has.
//
// Names: `${name}` reads a parameter (empty when unset); `${link.field}` reads the field of
// the current record inside the detail band of that link, and the first record elsewhere
// (empty when the link has no records). A link that is not offered, or a field its dataset
// does not have, throws Error naming it.
class LayoutEngine {
public:
    // Called as each page starts, with its 1-based number; returning false stops the run.
    using PageStarted = std::function<bool(int pageNumber)>;

    // The inputs are not copied and must outlive the engine. Text is measured with `metrics`
    // (the PDF fonts' own widths when null).
    LayoutEngine(const Layout& layout, const ReportParameters& parameters, const DataLinks& links,
                 const FontMetrics* metrics = nullptr);

    // Hands each page to `sink` as soon as it is laid out (a page is called for before the
    // next one starts), then what only the page count decides. False when `pageStarted`
    // stopped the run (the sink then has the pages before it). Throws Error as said above.
    bool run(PageSink& sink, const PageStarted& pageStarted = {});
    // Every page at once, or nothing when `pageStarted` stopped the run.
    std::optional<PagedReport> run(const PageStarted& pageStarted = {});

private:
    const Layout& layout_;
    const ReportParameters& parameters_;
    const DataLinks& links_;
    const FontMetrics* metrics_;
};

} // namespace report

#pragma once

#include "platform/report/content_spill.h"
#include "platform/report/content_stream.h"
#include "platform/report/hpdf_document.h"
#include "platform/report/page_ops.h"
#include "platform/report/pdf_resources.h"

#include <QString>
#include <memory>
#include <vector>

class PdfRenderer;
class ReplacingFile;

namespace report {

// Draws pages into a PDF one at a time, as the layout finishes them, and writes the file at
// the end: a page's operations are drawn and can be released at once. libharu keeps every
// page until the file is written; the drawing of each (its content stream, the bulk of a
// page) waits in a temporary file in the meantime (ContentSpill), and all pages share one
// resource dictionary (PdfResources), so that what a document holds in memory is libharu's
// small record of each page. Fonts, pictures and the document information as PdfRenderer
// says.
class PdfWriter : public PageSink {
public:
    // Pages of `widthMm` x `heightMm`, written with `renderer`'s settings. The pages' drawing
    // waits in `scratchFolder` (the output's folder, so that it goes to the disk the PDF goes
    // to), else in the temporary folder, else in memory when neither takes a file or no
    // folder is given. A full disk while the drawing waits beside the output is reported as
    // a failure to write the output, named `outputShownName`. Throws Error when libharu
    // cannot start a document.
    PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm,
              const QString& scratchFolder = {}, const QString& outputShownName = {});

    // Adds page `number` (the next one) and draws it. Throws Error on any libharu fault.
    void pageDone(int number, Page& page) override;
    // Draws more onto page `number`, already added, over what it holds.
    void addToPage(int number, std::vector<PageOp>& ops) override;

    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Writes the PDF into `file` and commits it: the file it replaces stays as it was until
    // the PDF is complete, and when writing fails. Throws Error with the system's reason (a
    // full disk) naming the file as `file` shows it.
    void save(ReplacingFile& file) const;

private:
    void draw(std::size_t index, const std::vector<PageOp>& ops);

    HpdfDocument doc_;
    PdfResources resources_;
    std::unique_ptr<ContentSpill> spill_; // null: the drawing stays in libharu's memory
    ContentStream content_;
    double heightMm_;
    HPDF_REAL widthPt_;
    HPDF_REAL heightPt_;
    std::vector<HPDF_Page> pages_;
};

} // namespace report

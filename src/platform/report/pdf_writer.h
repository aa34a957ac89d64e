#pragma once

#include "platform/report/hpdf_document.h"
#include "platform/report/page_ops.h"

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class PdfRenderer;

namespace report {

// Draws pages into a PDF one at a time, as the layout finishes them, and writes the file at
// the end: a page's operations are drawn and can be released at once. libharu keeps each
// page's drawing (its content stream) until the file is written; that is the memory a
// document needs. Fonts, pictures and the document information as PdfRenderer says.
class PdfWriter : public PageSink {
public:
    // Pages of `widthMm` x `heightMm`, written with `renderer`'s settings. Throws Error when
    // libharu cannot start a document.
    PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm);

    // Adds page `number` (the next one) and draws it. Throws Error on any libharu fault.
    void pageDone(int number, Page& page) override;
    // Draws more onto page `number`, already added, over what it holds.
    void addToPage(int number, std::vector<PageOp>& ops) override;

    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Writes the PDF to `path` (relative to the current directory), straight
    // to a temporary file beside it that then replaces it whole; the old file stays when it
    // fails. Throws Error when the folder does not exist or the file cannot be written.
    void save(const QString& path) const;

    // Pictures loaded into the document, by the picture they were made from (kept alive so
    // that its address is not reused).
    using Images =
        std::map<const PdfImage*, std::pair<std::shared_ptr<const PdfImage>, HPDF_Image>>;

private:
    void draw(HPDF_Page page, const std::vector<PageOp>& ops);

    HpdfDocument doc_;
    double heightMm_;
    HPDF_REAL widthPt_;
    HPDF_REAL heightPt_;
    std::vector<HPDF_Page> pages_;
    std::array<HPDF_Font, 12> fonts_{};
    Images images_;
};

} // namespace report

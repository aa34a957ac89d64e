#pragma once

#include "platform/pdf/content_stream.h"
#include "platform/pdf/document_writer.h"
#include "report/page_ops.h"

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PdfRenderer;
class ReplacingFile;

namespace report {

// Draws a report's pages into a PDF file one at a time, as the layout finishes them: each
// page's drawing goes to the file at once (pdf::DocumentWriter) and is released, so that a
// document of any length costs about the memory of one page. Fonts, pictures and the
// document information as PdfRenderer says.
//
// The file replaces its target only when finish() completes; a file given up before (a
// cancelled or failed run) leaves the target as it was and nothing beside it.
class PdfWriter : public PageSink {
public:
    // Pages of `widthMm` x `heightMm`, written with `renderer`'s settings into `file` (not
    // owned; it must outlive this), which finish() commits.
    PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm, ReplacingFile& file);

    // Draws page `number` (the next one) and writes it. Throws Error on a fault of the
    // drawing or of the file (a full disk).
    void pageDone(int number, Page& page) override;
    // Draws more onto page `number`, done with `Page::additions` still to come.
    void addToPage(int number, std::vector<PageOp>& ops) override;

    int pageCount() const { return document_.pageCount(); }

    // Writes the end of the file and puts it in place of the target. Throws Error when the
    // file cannot be written.
    void finish();

private:
    // Draws `ops` into content_, from the PDF's initial graphics state, and back to it.
    void draw(const std::vector<PageOp>& ops);
    const char* image(const std::shared_ptr<const PdfImage>& image);

    pdf::DocumentWriter document_;
    pdf::ContentStream content_;
    double heightMm_;
    double widthPt_;
    double heightPt_;
    // Pictures written so far, by the picture they were made from (kept alive, so that its
    // address, by which it is told apart, is not reused).
    struct Placed {
        std::shared_ptr<const PdfImage> image;
        std::string name;
    };
    std::map<const PdfImage*, Placed> images_;
    // Pages still waiting for additions: the drawing gathered so far, the stream that takes
    // it and how many additions are still to come.
    struct Waiting {
        int stream = 0;
        int remaining = 0;
        std::string content;
    };
    std::map<int, Waiting> waiting_;
};

} // namespace report

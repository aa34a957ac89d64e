/*
 * Feeds each page of a finished report to a PdfWriter in order, copying each page because pageDone
 * may move from it, then finishes the document.
 */
#include "report/pdf_renderer.h"

#include "platform/system/replacing_file.h"
#include "report/pdf_writer.h"

void PdfRenderer::write(const report::PagedReport& report, const QString& path) const {
    ReplacingFile file(path);
    report::PdfWriter writer(*this, report.pageWidth, report.pageHeight, file);
    int number = 0;
    for (report::Page page : report.pages) {
        writer.pageDone(++number, page);
    }
    writer.finish();
}

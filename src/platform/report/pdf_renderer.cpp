#include "platform/report/pdf_renderer.h"

#include "platform/report/pdf_writer.h"

void PdfRenderer::write(const report::PagedReport& report, const QString& path) const {
    report::PdfWriter writer(*this, report.pageWidth, report.pageHeight, path);
    int number = 0;
    for (report::Page page : report.pages) {
        writer.pageDone(++number, page);
    }
    writer.finish();
}

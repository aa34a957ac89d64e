#include "platform/report/pdf_renderer.h"

#include "platform/report/pdf_writer.h"
#include "platform/system/replacing_file.h"

void PdfRenderer::write(const report::PagedReport& report, const QString& path) const {
    ReplacingFile file(path);
    report::PdfWriter writer(*this, report.pageWidth, report.pageHeight, file);
    int number = 0;
    for (report::Page page : report.pages) {
        writer.pageDone(++number, page);
    }
    writer.finish();
}

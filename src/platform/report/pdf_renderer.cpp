#include "platform/report/pdf_renderer.h"

#include "platform/report/pdf_writer.h"

#include <QFileInfo>

void PdfRenderer::write(const report::PagedReport& report, const QString& path) const {
    report::PdfWriter writer(*this, report.pageWidth, report.pageHeight,
                             QFileInfo(path).absolutePath());
    int number = 0;
    for (report::Page page : report.pages) {
        writer.pageDone(++number, page);
    }
    writer.save(path);
}

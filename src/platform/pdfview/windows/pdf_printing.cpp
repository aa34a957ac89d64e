#include "platform/pdfview/windows/pdf_printing.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/print_status.h"
#include "platform/pdfview/windows/held_print_job.h"
#include "platform/system/error.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

PageRange PdfPrinting::rangeOf(const QPrinter& printer) {
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        return {printer.fromPage(), printer.toPage()};
    }
    return {};
}

bool PdfPrinting::print(const PdfDocument& document, QPrinter& printer, const QString& jobTitle,
                        PageRange range, const PageStarted& pageStarted) {
    const int count = document.pageCount();
    const int first = range.first;
    const int last = range.last == 0 ? count : range.last;
    if (first < 1 || last > count || first > last) {
        throw Error(
            u"As páginas %1 a %2 não podem ser impressas: o documento tem %3 páginas."_s.arg(first)
                .arg(last)
                .arg(count));
    }

    printer.setDocName(jobTitle);
    printer.setFullPage(true);
    // The paper is turned the way the document's pages are, as a report prints in its own
    // orientation; otherwise a landscape sheet would shrink to fit across a portrait paper.
    const QSizeF firstSize = document.pageSize(first - 1);
    printer.setPageOrientation(firstSize.width() > firstSize.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    // A job given up or failed part-way must not reach the printer half done.
    HeldPrintJob job(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(u"Não foi possível iniciar a impressora \"%1\"."_s.arg(printer.printerName()));
    }

    const int dpi = std::min(printer.resolution(), maximumDpi);
    // Device pixels per rendered pixel: 1 unless the printer's resolution is above the cap.
    const double deviceScale = static_cast<double>(printer.resolution()) / dpi;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);

    try {
        for (int number = first; number <= last; ++number) {
            if (pageStarted && !pageStarted(number)) {
                printer.abort();
                painter.end();
                return false;
            }
            if (number > first && !printer.newPage()) {
                throw Error(u"A impressora não aceitou a página %1."_s.arg(number));
            }
            const PdfPage page = document.page(number - 1);
            const QSizeF points = page.size();
            // Real size, unless the page is larger than the paper.
            const double fit =
                std::min({1.0, paper.width() / (points.width() / 72.0 * dpi * deviceScale),
                          paper.height() / (points.height() / 72.0 * dpi * deviceScale)});
            const double pixelsPerPoint = dpi / 72.0 * fit;
            const int width = static_cast<int>(std::ceil(points.width() * pixelsPerPoint));
            const int height = static_cast<int>(std::ceil(points.height() * pixelsPerPoint));
            for (int top = 0; top < height; top += stripRows) {
                const QRect strip(0, top, width, std::min(stripRows, height - top));
                const QImage image = page.render(pixelsPerPoint, strip);
                const QRectF target(strip.x() * deviceScale, strip.y() * deviceScale,
                                    strip.width() * deviceScale, strip.height() * deviceScale);
                painter.drawImage(target, image);
            }
        }
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    painter.end();
    job.finish();
    return true;
}

bool PdfPrinting::printWithStatus(const PdfDocument& document, QPrinter& printer,
                                  const QString& jobTitle, PageRange range) {
    PrintStatus status;
    const bool printed = print(document, printer, jobTitle, range,
                               [&status](int number) { return status.beforePage(number); });
    if (printed) {
        const int last = range.last == 0 ? document.pageCount() : range.last;
        PrintStatus::jobPrinted(jobTitle, last - range.first + 1);
    }
    return printed;
}

/*
 * Prints the viewer's report: a PDF through PdfPrinting, and a text report by laying out its print
 * copy with PageEngine on the printer's printable page. While a text report is painted,
 * ReportPrinter shows each page in a PrintStatus window. print() picks the path from ViewerState
 * and turns any exception into a message box. The dialog comes through PrintDialogs, so
 * JournalPrintDialogs can accept the whole range without a user. ReportPrinter's status window
 * must be opened before painting, and a scope guard closes it.
 */
#include "viewer/windows/report_printing.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/print_status.h"
#include "platform/pdfview/windows/held_print_job.h"
#include "platform/pdfview/windows/pdf_printing.h"
#include "platform/richtext/page_engine.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"
#include "viewer/report_names.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The paper and margins of the printer as set (its printable page).
PageSetup printablePage(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    PageSetup setup;
    // The page size comes from the layout's full page in points, with fuzzy matching so that a
    // standard paper is recognised; the margins are the layout's own, in millimetres.
    setup.pageSize = QPageSize(layout.fullRectPoints().size(), QPageSize::Point, QString(),
                               QPageSize::FuzzyMatch);
    setup.marginsMm = layout.margins(QPageLayout::Millimeter);
    return setup;
}

// Paints `range` of the laid-out print copy; 0 when cancelled in the status window.
int paintPages(const QTextDocument& printCopy, ReportPrinter& printer, const QString& title,
               PageRange range) {
    const PageEngine engine(printCopy, printablePage(printer));
    // A last page of 0 means the layout's last page, and a larger last page is clamped. Example:
    // pages 3 to 10 of a 7-page copy print 3 to 7, while pages 9 to 12 of it throw.
    const int last =
        range.last == 0 ? engine.pageCount() : std::min(range.last, engine.pageCount());
    if (range.first > last) {
        throw Error(u"As páginas %1 a %2 não estão no relatório impresso, que tem %3 páginas."_s
                        .arg(range.first)
                        .arg(range.last)
                        .arg(engine.pageCount()));
    }
    printer.setDocName(title);
    // The guard closes the status window on every exit, including the cancel return and any thrown
    // error.
    const auto closeStatus = qScopeGuard([&printer] { printer.endStatus(); });
    // The first page is shown before any job starts, so a cancel at once returns 0 with nothing
    // sent to the printer.
    if (!printer.beginStatus(range.first)) {
        return 0;
    }
    // A job given up or failed part-way must not reach the printer half done.
    HeldPrintJob job(printer);
    QPainter painter;
    // Beginning the painter starts the print job; when that fails, the Error names the printer.
    if (!painter.begin(&printer)) {
        throw Error(u"Não foi possível iniciar a impressora \"%1\"."_s.arg(printer.printerName()));
    }
    int painted = 0;
    try {
        // A cancel in ReportPrinter::newPage aborts the printer. If an Error then leaves paint
        // while cancelled() is set, it counts as a cancel and answers 0; any other Error is
        // rethrown after the abort.
        painted = engine.paint(painter, printer, {range.first, last});
    } catch (const Error&) {
        printer.abort();
        painter.end();
        if (printer.cancelled()) {
            return 0;
        }
        throw;
    }
    painter.end();
    // The held job is released only after every page has been painted, and the job is then
    // recorded with its page count.
    job.finish();
    PrintStatus::jobPrinted(title, painted);
    return painted;
}

void requireDefaultPrinter() {
    if (QPrinterInfo::defaultPrinter().isNull()) {
        throw Error(QString::fromUtf16(viewer_texts::noDefaultPrinter));
    }
}

} // namespace

ReportPrinter::ReportPrinter() : QPrinter(QPrinter::HighResolution) {}

ReportPrinter::~ReportPrinter() = default;

bool ReportPrinter::beginStatus(int firstPage) {
    status_ = std::make_unique<PrintStatus>();
    page_ = firstPage;
    // Page_ starts at the first page of the range, and each later newPage advances it by one.
    cancelled_ = !status_->beforePage(page_);
    return !cancelled_;
}

void ReportPrinter::endStatus() {
    status_.reset();
}

bool ReportPrinter::newPage() {
    // With no status window open this is the plain QPrinter newPage. Example: after beginStatus(3)
    // the next newPage shows page 4 before the page is started.
    if (status_ && !status_->beforePage(++page_)) {
        cancelled_ = true;
        abort();
        return false;
    }
    return QPrinter::newPage();
}

bool JournalPrintDialogs::askPrinter(QPrinter& printer, int /*minPage*/, int /*maxPage*/,
                                     int /*fromPage*/, int /*toPage*/) {
    // The proposed range is ignored: AllPages makes printText take the whole report.
    printer.setPrintRange(QPrinter::AllPages);
    return true;
}

ReportPrinting::ReportPrinting(const ViewerState& state, PrintDialogs& dialogs, int& pdfFromPage)
    : state_(state), dialogs_(dialogs), pdfFromPage_(pdfFromPage) {}

void ReportPrinting::print() {
    try {
        if (state_.pdf) {
            printPdf();
        } else {
            printText();
        }
    } catch (const std::exception& error) {
        Interaction::current().showMessage(messageOf(error));
    }
}

void ReportPrinting::printPdf() {
    requireDefaultPrinter();
    const int count = state_.pdfDocument->pageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report_names::baseName(state_.reportFile));
    // The proposal starts at the page kept from the last PDF print. Because pdfFromPage_ is a
    // reference, the first page chosen in a page-range print is kept for the next one.
    if (!dialogs_.askPrinter(printer, 1, count, pdfFromPage_, count)) {
        return;
    }
    const PageRange range = PdfPrinting::rangeOf(printer);
    if (printer.printRange() == QPrinter::PageRange) {
        pdfFromPage_ = range.first;
    }
    PdfPrinting::printWithStatus(*state_.pdfDocument, printer,
                                 report_names::baseName(state_.reportFile), range);
}

void ReportPrinting::printText() {
    int count = 0;
    try {
        requireDefaultPrinter();
        PageSetup setup;
        // Pages are counted on the display copy with the default printer's paper and the report
        // margins. Any failure here, including a missing default printer, shows the
        // no-default-printer text.
        setup.pageSize = QPrinterInfo::defaultPrinter().defaultPageSize();
        setup.marginsMm = reportMarginsMm;
        count = PageEngine(*state_.displayCopy, setup).pageCount();
    } catch (const std::exception&) {
        Interaction::current().showMessage(QString::fromUtf16(viewer_texts::noDefaultPrinter));
        return;
    }
    ReportPrinter printer;
    if (!dialogs_.askPrinter(printer, 1, count, 1, count)) {
        return;
    }
    // Checked only after the dialog; the Error reaches print(), which shows it.
    if (state_.printCopy == nullptr) {
        throw Error(u"O arquivo do relatório não foi carregado: não há nada para imprimir."_s);
    }
    // A range starting at page 0 counts as the whole report. Example: with a count of 12, pages 1
    // to 12 go to imprimirTudo under the caption, and pages 2 to 5 go to imprimirPaginas under the
    // base name. The pages chosen against the display copy's count are applied to the print copy's
    // own pagination, where paintPages clamps them.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int from = range ? printer.fromPage() : 1;
    const int to = range ? printer.toPage() : count;
    if (from == 1 && to == count) {
        imprimirTudo(*state_.printCopy, printer, state_.caption);
    } else {
        imprimirPaginas(*state_.printCopy, printer, report_names::baseName(state_.reportFile), from,
                        to);
    }
}

int ReportPrinting::imprimirTudo(const QTextDocument& printCopy, ReportPrinter& printer,
                                 const QString& caption) {
    return paintPages(printCopy, printer, caption, {});
}

int ReportPrinting::imprimirPaginas(const QTextDocument& printCopy, ReportPrinter& printer,
                                    const QString& title, int fromPage, int toPage) {
    return paintPages(printCopy, printer, title, {fromPage, toPage});
}

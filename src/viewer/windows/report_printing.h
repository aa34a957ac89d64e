#pragma once

#include "viewer/report_output.h"

#include <QPrinter>
#include <QString>
#include <memory>

class PrintStatus;
class QTextDocument;

// A printer (high resolution) that shows each page it starts in the print status window
// ("Printing page %p"), so that a job painted in one go shows its progress and can be given
// up: a cancelled job is aborted.
class ReportPrinter : public QPrinter {
public:
    ReportPrinter();
    ~ReportPrinter() override;

    // Opens the status window at page `firstPage`; false when cancelled at once.
    bool beginStatus(int firstPage);
    // Closes the status window.
    void endStatus();
    bool cancelled() const { return cancelled_; }

    bool newPage() override;

private:
    std::unique_ptr<PrintStatus> status_;
    int page_ = 0;
    bool cancelled_ = false;
};

// The print dialogs of the viewer.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog for `printer`, offering pages `minPage` to `maxPage` with `fromPage` to
    // `toPage` proposed (`fromPage` 0: every page). True when accepted: `printer` then holds
    // the chosen printer and range.
    virtual bool askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage,
                            int toPage) = 0;
};

// The unattended answer: OK with the whole range, on the default printer.
class JournalPrintDialogs : public PrintDialogs {
public:
    bool askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage, int toPage) override;
};

// "Imprimir" of the viewer. A PDF report goes through the PDF printer (pages rendered at the
// printer's resolution); a text report is counted on the display copy, then its print copy is
// printed whole or by pages. Each job runs under the "Printing page %p" status window and is
// recorded in the journal of unattended runs. Printing errors are shown in a message box (a
// job that fails part-way is aborted); nothing throws out of print().
class ReportPrinting {
public:
    // `pdfFromPage`: the PDF printer's first page, kept between prints (0 before the first).
    ReportPrinting(const ViewerState& state, PrintDialogs& dialogs, int& pdfFromPage);

    void print();

    // The whole print copy as one job titled `caption`, each page filling the printer's
    // printable page. Answers the pages printed; throws Error when printing fails.
    static int imprimirTudo(const QTextDocument& printCopy, ReportPrinter& printer,
                            const QString& caption);
    // Pages `fromPage` to `toPage` of the print copy's own pagination as one job titled
    // `title`; pages the print copy does not have are left out, and no job starts when none of
    // the range exists. Answers the pages printed; throws Error when printing fails.
    static int imprimirPaginas(const QTextDocument& printCopy, ReportPrinter& printer,
                               const QString& title, int fromPage, int toPage);

private:
    void printPdf();
    void printText();

    ViewerState state_;
    PrintDialogs& dialogs_;
    int& pdfFromPage_;
};

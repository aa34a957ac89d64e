#pragma once

#include <QString>

class QPrinter;

// A print job that reaches the printer only once it is complete, so that a job cancelled or
// failed part-way prints nothing. While it lives, painting on a printer of the system goes to
// a temporary file; finish() hands that file to the printer (CUPS) as one job named with the
// printer's document name, with the copies, collation, sides, orientation, paper and the
// options chosen in the print dialog. A printer that writes a file (PDF output, a file name
// set) writes it as usual and finish() does nothing.
//
// Order of use: construct before the painter begins, end the painter, then finish(). The
// destructor removes the temporary file and gives the printer back its output.
class HeldPrintJob {
public:
    explicit HeldPrintJob(QPrinter& printer);
    ~HeldPrintJob();
    HeldPrintJob(const HeldPrintJob&) = delete;
    HeldPrintJob& operator=(const HeldPrintJob&) = delete;

    // Sends the finished job to the printer. Throws Error when the printer refuses it.
    void finish();

private:
    QPrinter& printer_;
    QString heldFile_;
};

#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A real PDF printer for printing tests: a CUPS queue on the cups-pdf backend
// (printer-driver-cups-pdf), made the default destination of the test process.
//
// - Run as root: a private scheduler (cupsd with its own configuration, spool and socket in
//   a temporary folder) is started for the process and stopped at its end; the machine's own
//   printers are not touched. CUPS_SERVER points the process at it.
// - Otherwise: the queue "VuzuvevaPDF" of the machine's scheduler, which scripts/setup makes;
//   LPDEST makes it the default. Its output folder is shared by every process of the user,
//   so the process takes the machine-wide lock of that queue first and holds it until it
//   ends: test processes that print wait for each other only in this case, and ctest needs
//   no resource lock for them.
// When neither can be had, available() is false and reason() says why (tests skip).
//
// cups-pdf writes each job, named after the job's title, to a folder of this process's own
// under the private scheduler, or else to the "PDF" folder of the job owner's home directory. Call
// use() before anything in the process asks CUPS (libcups reads CUPS_SERVER once).
class CupsPdfPrinter {
public:
    static constexpr char queueName[] = "VuzuvevaPDF";

    // The printer of this process, set up on first use.
    static CupsPdfPrinter& use();
    ~CupsPdfPrinter();

    bool available() const { return reason_.isEmpty(); }
    const QString& reason() const { return reason_; }

    // Marks the start of a print: outputs written before it are not outputs of the print.
    void beginPrint();
    // Waits until every job sent since beginPrint() has finished, and answers the PDF files
    // they produced, oldest first (empty when none came within `timeLimitMs`). The files
    // are moved into `folder`, so that the printer's folder is left as it was.
    QStringList takeOutputs(const QString& folder, int timeLimitMs = 60000);

private:
    CupsPdfPrinter();
    bool startPrivateScheduler();
    bool useSystemQueue();
    QStringList newOutputs() const;
    bool queueIdle() const;

    QString reason_;
    QString outputFolder_;
    QString backendConfig_; // the private scheduler's cups-pdf configuration, removed at the end
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<QProcess> scheduler_;
    QDateTime printStart_;
    QStringList before_;
    int queueLock_ = -1; // descriptor holding the shared queue's lock, closed at the end
};

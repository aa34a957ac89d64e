#include "platform/pdfview/windows/held_print_job.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/system_reason.h"

#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The options chosen in the print dialog's advanced tab (CUPS name and value pairs), which
// the CUPS print engine keeps under this key.
const auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

HeldPrintJob::HeldPrintJob(QPrinter& printer) : printer_(printer) {
    if (printer_.outputFormat() != QPrinter::NativeFormat || !printer_.outputFileName().isEmpty()) {
        return;
    }
    // Not ".pdf": that name would turn the printer into a PDF writer of its own.
    QTemporaryFile file(folders::temp() + u"print-job-XXXXXX.prn"_s);
    file.setAutoRemove(false);
    if (!file.open()) {
        throw Error(u"Não foi possível criar um arquivo temporário para a impressão: %1"_s.arg(
            systemReason(file.errorString())));
    }
    heldFile_ = file.fileName();
    printer_.setOutputFileName(heldFile_);
}

HeldPrintJob::~HeldPrintJob() {
    if (!heldFile_.isEmpty()) {
        printer_.setOutputFileName(QString());
        QFile::remove(heldFile_);
    }
}

void HeldPrintJob::finish() {
    if (heldFile_.isEmpty()) {
        return;
    }
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer_.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    if (printer_.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer_.copyCount()));
        if (printer_.collateCopies()) {
            options.emplace_back("Collate", "True");
        }
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer_.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) {
        options.emplace_back("landscape", QByteArray());
    }
    const QStringList chosen = printer_.printEngine()->property(cupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
        options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    }
    std::vector<cups_option_t> cupsOptions;
    for (auto& [name, value] : options) {
        cupsOptions.push_back({name.data(), value.data()});
    }
    // CUPS knows a printer by its name without the instance ("queue/instance").
    const QByteArray queue = printer_.printerName().section(u'/', 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), heldFile_.toLocal8Bit().constData(),
                                  printer_.docName().toLocal8Bit().constData(),
                                  static_cast<int>(cupsOptions.size()), cupsOptions.data());
    if (job == 0) {
        throw Error(u"A impressora \"%1\" não aceitou a impressão: %2"_s.arg(
            printer_.printerName(), QString::fromLocal8Bit(cupsLastErrorString())));
    }
}

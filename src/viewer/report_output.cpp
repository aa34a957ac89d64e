/*
 * Saves a report as PDF, hands it to the e-mail form and converts it unattended beside the report
 * file. It reads the viewer through its own ViewerState and asks the user through OutputDialogs. A
 * PDF report is copied as a file; a text report is laid out by PageEngine and exported.
 * Interactive failures become messages through Interaction, while the conversion writes its
 * failures with gravarRetorno. JournalOutputDialogs answers both dialogs without a user by writing
 * journal lines.
 */
#include "viewer/report_output.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/richtext/page_engine.h"
#include "platform/system/application_title.h"
#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "platform/system/journal.h"
#include "platform/system/replacing_file.h"
#include "platform/system/windows_path.h"
#include "routines/status_files.h"
#include "viewer/report_names.h"

#include <QGuiApplication>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The pages of saving and converting.
PageSetup reportPages() {
    PageSetup setup;
    setup.marginsMm = reportMarginsMm;
    return setup;
}

// The pages of the e-mail attachment: 4 mm from the left, 10 mm elsewhere.
PageSetup emailPages() {
    PageSetup setup;
    setup.marginsMm = QMarginsF(4, 10, 10, 10);
    return setup;
}

// The export of a laid-out report: a file that cannot be written is shown in the error box
// (titled with the application's title), naming it as `shownName`, and answers false.
bool exportShowingFailure(const PageEngine& engine, const ViewerState& state, const QString& path,
                          const QString& shownName = {}) {
    try {
        // The export gets the path, the report's base name and shownName. Only Error is caught
        // here, so any other exception passes to the caller's own catch.
        engine.exportPdf(path, report_names::baseName(state.reportFile), shownName);
        return true;
    } catch (const Error& error) {
        Interaction::current().showError(applicationTitle(), error.text());
        return false;
    }
}

const QTextDocument& printCopyOf(const ViewerState& state) {
    // Throws when no text report was loaded; the callers' catch blocks turn this into a message or
    // a status line.
    if (state.printCopy == nullptr) {
        throw Error(u"O arquivo do relatório não foi carregado."_s);
    }
    return *state.printCopy;
}

// The system's copy call: an existing destination is replaced (once the copy is complete);
// false, with no reason, when the source cannot be read, the destination cannot be
// written, or both name the same file.
bool copyFileOver(const QString& source, const QString& destination,
                  const QString& shownDestination = {}) {
    try {
        // Only Error becomes false; any other exception still reaches the caller.
        return copyFileReplacing(source, destination, shownDestination);
    } catch (const Error&) {
        return false;
    }
}

void message(const char16_t* text) {
    Interaction::current().showMessage(QString::fromUtf16(text));
}

void saveFailedMessage(const std::exception& error) {
    Interaction::current().showMessage(QString::fromUtf16(viewer_texts::saveFailed) +
                                       u"\r\nErro: "_s + messageOf(error));
}

} // namespace

std::optional<QString> JournalOutputDialogs::askSaveFile(const QString& folder,
                                                         const QString& fileName) {
    // No dialog opens: the proposal itself (folder, name and ".pdf") is taken and logged, so this
    // never answers nothing.
    const QString path = folder + fileName + u".pdf"_s;
    journal::append(u"save"_s, path);
    return path;
}

void JournalOutputDialogs::openEmailForm(const QString& attachment) {
    // An empty attachment is logged as the temporary folder's Sumario.pdf, the file email()
    // exports for a text report.
    journal::append(u"email"_s,
                    attachment.isEmpty() ? folders::temp() + u"Sumario.pdf"_s : attachment);
}

ReportOutput::ReportOutput(const ViewerState& state, OutputDialogs& dialogs)
    : state_(state), dialogs_(dialogs) {}

void ReportOutput::save() {
    const QString base = report_names::baseName(state_.reportFile);
    // A PDF report is copied as it stands to the chosen path. Any exception, including one from
    // the dialog, becomes the save-failed message with its reason.
    if (state_.pdf) {
        try {
            const std::optional<QString> path = dialogs_.askSaveFile(folders::documents(), base);
            if (!path) {
                return;
            }
            message(copyFileOver(state_.pdfDocument->path(), *path) ? viewer_texts::documentSaved
                                                                    : viewer_texts::saveFailed);
        } catch (const std::exception& error) {
            saveFailedMessage(error);
        }
        return;
    }

    std::unique_ptr<PageEngine> engine;
    std::optional<QString> path;
    try {
        // One catch covers the engine and the dialog: a missing print copy, an engine failure or a
        // dialog failure all show the no-default-printer text.
        engine = std::make_unique<PageEngine>(printCopyOf(state_), reportPages());
        path = dialogs_.askSaveFile(folders::documents(), base);
    } catch (const std::exception&) {
        message(viewer_texts::noDefaultPrinter);
        return;
    }
    // On cancel in the dialog nothing is written and no message is shown.
    if (!path) {
        return;
    }
    try {
        // An Error from the export has already been shown in the error box by exportShowingFailure
        // and is then reported as save failed. Any other exception is shown with its reason.
        message(exportShowingFailure(*engine, state_, *path) ? viewer_texts::documentSaved
                                                             : viewer_texts::saveFailed);
    } catch (const std::exception& error) {
        saveFailedMessage(error);
    }
}

void ReportOutput::email() {
    try {
        if (state_.pdf) {
            // A PDF report is attached as the report file itself, as the command line names it.
            dialogs_.openEmailForm(state_.reportFile);
            return;
        }
        // The attachment is laid out from the display copy, not the print copy, with the e-mail
        // margins. The form opens only when the export to the temporary folder succeeds.
        const PageEngine engine(*state_.displayCopy, emailPages());
        if (exportShowingFailure(engine, state_, folders::temp() + u"Sumario.pdf"_s)) {
            dialogs_.openEmailForm(QString());
        }
    } catch (const std::exception&) {
        message(viewer_texts::noDefaultPrinter);
    }
}

void ReportOutput::salvarPDFExterno(std::unique_ptr<QTextDocument> printCopy) {
    if (state_.pdf) {
        try {
            // The destination is built from the command-line name in upper case, then resolved to
            // the file on this machine; the unresolved name is the one a failure shows.
            const QString destination = report_names::conversionDestination(state_.reportFile);
            if (!copyFileOver(state_.pdfDocument->path(), resolveWindowsPath(destination),
                              destination)) {
                // Example: for c:\rel\vendas.pdf the destination C:\REL\VENDAS.PDF resolves to the
                // report file itself. The copy then answers false and the already-PDF line is
                // written.
                gravarRetorno(QString::fromUtf16(viewer_texts::alreadyPdf));
            }
        } catch (const std::exception& error) {
            gravarRetorno(u"Erro: "_s + messageOf(error));
        }
        return;
    }
    bool exported = false;
    try {
        // A print copy passed in is moved into the engine and consumed. Otherwise the loaded copy
        // is used, and printCopyOf throws when there is none.
        const auto engine = printCopy
                                ? std::make_unique<PageEngine>(std::move(printCopy), reportPages())
                                : std::make_unique<PageEngine>(printCopyOf(state_), reportPages());
        const QString destination = report_names::conversionDestination(state_.reportFile);
        exported =
            exportShowingFailure(*engine, state_, resolveWindowsPath(destination), destination);
    } catch (const std::exception& error) {
        // Nobody is at the screen: the reason goes to the caller, not into a message box.
        gravarRetorno(u"Erro: "_s + messageOf(error));
        return;
    }
    // An export Error has already been shown in a box by exportShowingFailure; the status line
    // then gets the generic export-failed text. A successful export writes nothing.
    if (!exported) {
        gravarRetorno(QString::fromUtf16(viewer_texts::exportFailed));
    }
}

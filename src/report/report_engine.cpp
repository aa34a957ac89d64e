#include "report/report_engine.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "platform/system/replacing_file.h"
#include "platform/system/system_reason.h"
#include "report/layout_engine.h"
#include "report/pdf_renderer.h"
#include "report/pdf_writer.h"

#include <QTemporaryDir>
#include <optional>

using namespace Qt::StringLiterals;

QString ReportEngine::statusText(int pageNumber) const {
    QString text = statusFormat_;
    return text.replace(u"%p"_s, QString::number(pageNumber));
}

void ReportEngine::run(const report::Layout& layout, const ReportParameters& parameters,
                       const DataLinks& links) const {
    if (destination_ == Destination::File) {
        // The engine has no output format of its own: a file is always the renderer's.
        if (nativeOutput_ || renderer_ == nullptr) {
            throw Error(
                u"O mecanismo de relatórios não tem um gerador de PDF para a saída em arquivo."_s);
        }
        if (outputFileName_.isEmpty()) {
            throw Error(u"O mecanismo de relatórios não tem o nome do arquivo de saída."_s);
        }
    }

    // The output is opened first: one that cannot be replaced (a missing folder, a device)
    // fails the run before any page is made, and the file it replaces stays as it is until
    // the PDF is complete. A preview shows the same PDF a file run writes, from a temporary
    // file removed after; the file carries the document's name in a folder of its own, so
    // that the preview's save proposes that name.
    std::optional<QTemporaryDir> previewFolder;
    QString previewPath;
    if (destination_ != Destination::File) {
        previewFolder.emplace(folders::temp() + u"report-preview-XXXXXX"_s);
        if (!previewFolder->isValid()) {
            throw Error(
                u"Não foi possível criar uma pasta temporária para a visualização. %1"_s.arg(
                    systemReason(previewFolder->errorString())));
        }
        previewPath = previewFolder->filePath(documentName_ + u".pdf"_s);
    }
    ReplacingFile output(previewFolder ? previewPath : outputFileName_,
                         previewFolder ? QString() : outputShownName_);
    // Each page is drawn into the PDF as soon as it is laid out, and released.
    const PdfRenderer defaultRenderer;
    const PdfRenderer& renderer = renderer_ != nullptr ? *renderer_ : defaultRenderer;
    report::PdfWriter writer(renderer, layout.pageWidth, layout.pageHeight, output);
    std::unique_ptr<ProgressWindow> progress;
    if (options_.showStatus) {
        progress = Interaction::current().openProgress(titleStatus_);
    }
    report::LayoutEngine engine(layout, parameters, links);
    const bool finished = engine.run(writer, [&](int pageNumber) {
        if (!progress) {
            return true;
        }
        progress->setText(statusText(pageNumber));
        return !progress->cancelled();
    });
    if (!finished || (progress && progress->cancelled())) {
        return; // cancelled: nothing written, nothing shown, no error
    }
    writer.finish();
    if (!previewFolder) {
        return;
    }
    progress.reset();
    PreviewOptions preview;
    preview.printJobTitle = printJobTitle_;
    preview.allowPrint = options_.allowPrintFromPreview;
    preview.allowSave = options_.allowSaveFromPreview;
    if (options_.showStatus) {
        preview.statusTitle = titleStatus_;
        preview.printStatus = printStatusFormat_;
    }
    preview.saveFilter = u"%1 (%2)"_s.arg(renderer.displayName(), renderer.filePattern());
    Interaction::current().showPreview(titlePreview_, previewPath, writer.pageCount(), preview);
}

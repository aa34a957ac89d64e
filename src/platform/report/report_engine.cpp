#include "platform/report/report_engine.h"

#include "platform/report/layout_engine.h"
#include "platform/report/pdf_renderer.h"
#include "platform/report/pdf_writer.h"
#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "platform/system/replacing_file.h"
#include "platform/system/system_reason.h"

#include <QFileInfo>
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
    // the PDF is complete.
    std::optional<ReplacingFile> output;
    if (destination_ == Destination::File) {
        output.emplace(outputFileName_, outputShownName_);
    }
    // Each page is drawn into the PDF as soon as it is laid out, and released.
    const PdfRenderer defaultRenderer;
    const PdfRenderer& renderer = renderer_ != nullptr ? *renderer_ : defaultRenderer;
    // The pages' drawing waits beside the output file, on the disk the PDF goes to.
    report::PdfWriter writer(renderer, layout.pageWidth, layout.pageHeight,
                             output ? QFileInfo(output->targetPath()).absolutePath()
                                    : folders::temp(),
                             output ? output->shownName() : QString());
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

    if (output) {
        writer.save(*output);
        return;
    }
    // A preview shows the same PDF a file run writes, from a temporary file removed after.
    // The file carries the document's name in a folder of its own: the preview's save
    // proposes that name.
    const QTemporaryDir folder(folders::temp() + u"report-preview-XXXXXX"_s);
    if (!folder.isValid()) {
        throw Error(u"Não foi possível criar uma pasta temporária para a visualização. %1"_s.arg(
            systemReason(folder.errorString())));
    }
    const QString file = folder.filePath(documentName_ + u".pdf"_s);
    {
        ReplacingFile previewFile(file);
        writer.save(previewFile);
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
    Interaction::current().showPreview(titlePreview_, file, writer.pageCount(), preview);
}

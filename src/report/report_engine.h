#pragma once

#include <QString>

class PdfRenderer;
class DataLinks;
class ReportParameters;
namespace report {
struct Layout;
}

// Runs a laid-out report to its destination: generates the pages under a status window
// (titled `titleStatus`, showing `statusFormat` with %p replaced by the page number, with a
// cancel button), then writes the PDF file or shows the preview. The preview offers printing
// and saving as the options allow; pages print under the same status window showing
// `printStatusFormat`, as jobs named `printJobTitle`; its save dialog offers the renderer's
// display name and file pattern.
//
// A cancelled run writes nothing, shows nothing and raises no error. The settings are plain
// values the data module declares and the jobs change before a run.
class ReportEngine {
public:
    enum class Destination { File, Preview };

    void setDefaultDest(Destination destination) { destination_ = destination; }
    Destination defaultDest() const { return destination_; }
    // On: a file run would be written in the engine's own format, which this engine does not
    // have: a file run then fails. File runs switch it off so that the renderer writes.
    void setDoNativeOutput(bool on) { nativeOutput_ = on; }
    bool doNativeOutput() const { return nativeOutput_; }
    // The renderer of file runs (not owned). Preview runs use it too when set.
    void setRenderObject(PdfRenderer* renderer) { renderer_ = renderer; }
    PdfRenderer* renderObject() const { return renderer_; }
    // The output path of file runs, relative to the current directory, and the name that
    // messages give it (the calling program's spelling; empty: the path).
    void setOutputFileName(const QString& path, const QString& shownName = {}) {
        outputFileName_ = path;
        outputShownName_ = shownName;
    }
    const QString& outputFileName() const { return outputFileName_; }

    // Texts of the status window and the preview; %p stands for the page number.
    void setStatusFormat(const QString& text) { statusFormat_ = text; }
    const QString& statusFormat() const { return statusFormat_; }
    void setPrintStatusFormat(const QString& text) { printStatusFormat_ = text; }
    const QString& printStatusFormat() const { return printStatusFormat_; }
    void setTitleStatus(const QString& text) { titleStatus_ = text; }
    const QString& titleStatus() const { return titleStatus_; }
    void setTitlePreview(const QString& text) { titlePreview_ = text; }
    const QString& titlePreview() const { return titlePreview_; }
    void setPrintJobTitle(const QString& text) { printJobTitle_ = text; }
    const QString& printJobTitle() const { return printJobTitle_; }
    // The name of a preview's PDF, without ".pdf": what its "Salvar..." proposes.
    void setDocumentName(const QString& name) { documentName_ = name; }
    const QString& documentName() const { return documentName_; }

    // Options: the status window shows when `showStatus`; the preview offers printing and
    // saving as the other two say.
    struct Options {
        bool showStatus = true;
        bool allowPrintFromPreview = true;
        bool allowSaveFromPreview = true;
    };
    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }
    Options& options() { return options_; }

    // Settings a document is declared with that change nothing here: this engine never shows
    // an output-setup dialog (so neither its title nor its permission matter), and every
    // preview is modal (the run returns when it closes, and only then removes its file).
    struct DeclaredSettings {
        QString titleSetup = QStringLiteral("Output Options");
        bool previewModal = true;
        bool allowSetup = false;
    };
    DeclaredSettings& declared() { return declared_; }
    const DeclaredSettings& declared() const { return declared_; }

    // `statusFormat` with %p replaced by `pageNumber`.
    QString statusText(int pageNumber) const;

    // Lays out `layout` and sends it to the destination. Returns when the file is written or
    // the preview has closed. Throws Error when the layout reads a missing link or field, when
    // a file run has no renderer or native output is on, and when the file cannot be written.
    void run(const report::Layout& layout, const ReportParameters& parameters,
             const DataLinks& links) const;

private:
    Destination destination_ = Destination::Preview;
    bool nativeOutput_ = true;
    PdfRenderer* renderer_ = nullptr;
    QString outputFileName_;
    QString outputShownName_;
    QString statusFormat_ = QStringLiteral("Generating page %p");
    QString printStatusFormat_ = QStringLiteral("Printing page %p");
    QString titleStatus_ = QStringLiteral("Report Status");
    QString titlePreview_ = QStringLiteral("Report Preview");
    QString printJobTitle_ = QStringLiteral("ReportPrinter Report");
    QString documentName_ = QStringLiteral("relatorio");
    Options options_;
    DeclaredSettings declared_;
};

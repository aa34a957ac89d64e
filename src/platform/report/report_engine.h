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
// cancel button), then writes the PDF file or shows the preview.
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
    // The output path of file runs, relative to the current directory ('\' accepted).
    void setOutputFileName(const QString& path) { outputFileName_ = path; }
    const QString& outputFileName() const { return outputFileName_; }

    // Texts of the status window and the preview; %p stands for the page number.
    void setStatusFormat(const QString& text) { statusFormat_ = text; }
    const QString& statusFormat() const { return statusFormat_; }
    void setPrintStatusFormat(const QString& text) { printStatusFormat_ = text; }
    const QString& printStatusFormat() const { return printStatusFormat_; }
    void setTitleSetup(const QString& text) { titleSetup_ = text; }
    const QString& titleSetup() const { return titleSetup_; }
    void setTitleStatus(const QString& text) { titleStatus_ = text; }
    const QString& titleStatus() const { return titleStatus_; }
    void setTitlePreview(const QString& text) { titlePreview_ = text; }
    const QString& titlePreview() const { return titlePreview_; }
    void setPrintJobTitle(const QString& text) { printJobTitle_ = text; }
    const QString& printJobTitle() const { return printJobTitle_; }

    // Options. The status window shows when `showStatus`; the preview is always modal here
    // (the call returns when it closes) and offers printing and saving.
    struct Options {
        bool showStatus = true;
        bool allowPrintFromPreview = true;
        bool allowSaveFromPreview = true;
        bool previewModal = true;
        // The engine never shows an output-setup dialog, whatever this says.
        bool allowSetup = false;
    };
    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }
    Options& options() { return options_; }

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
    QString statusFormat_ = QStringLiteral("Generating page %p");
    QString printStatusFormat_ = QStringLiteral("Printing page %p");
    QString titleSetup_ = QStringLiteral("Output Options");
    QString titleStatus_ = QStringLiteral("Report Status");
    QString titlePreview_ = QStringLiteral("Report Preview");
    QString printJobTitle_ = QStringLiteral("ReportPrinter Report");
    Options options_;
};

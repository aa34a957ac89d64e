#pragma once

#include <QStringList>
#include <memory>

class PdfDocument;
class QTextDocument;

// What loading a report does to the viewer window, one call per step. The viewer window
// implements it; tests record the calls.
class ViewerSurface {
public:
    virtual ~ViewerSurface() = default;

    // Hides "Texto não encontrado".
    virtual void hideNotFoundLabel() = 0;
    // "Enviar Email", in every group that shows it.
    virtual void setEmailEnabled(bool enabled) = 0;
    // The window's and the ribbon's caption.
    virtual void setCaptions(const QString& caption) = 0;
    // The file's date in the status bar.
    virtual void setFileDate(const QString& text) = 0;
    // The application's title, which later message boxes carry.
    virtual void setApplicationTitle(const QString& title) = 0;
    // Hides the ribbon group of this action-bar index (0 "Geral" ... 4 "Zoom PDF").
    virtual void hideRibbonGroup(int index) = 0;

    // The display copy's document (redtSumario), replaced by the loading.
    virtual QTextDocument& displayCopy() = 0;
    // Makes the print copy (vfRichEdit), owned by the window from now on, and hands it to
    // the loading to fill.
    virtual QTextDocument& createPrintCopy() = 0;
    // Focuses the display copy and shows its caret's line and column in the status bar.
    virtual void focusDisplayCopy() = 0;

    // Hides the PDF viewer and the PDF search panel.
    virtual void hidePdfViewer() = 0;
    // Hides the PDF search panel and the display copy.
    virtual void hideDisplayCopy() = 0;
    // The loaded PDF (gtPDFDocument1), then the viewer made active at 100 percent.
    virtual void setPdfDocument(std::shared_ptr<PdfDocument> document) = 0;
    virtual void activatePdfViewer() = 0;
    // Status panels 0 to 3 get no width: only the file's date shows.
    virtual void hideLinePanels() = 0;

    // The missing-file message box.
    virtual void showMessage(const QString& text) = 0;
};

// Indices of the ribbon groups, as the loading hides them.
namespace ribbon_group {
inline constexpr int geral = 0;
inline constexpr int zoom = 1;
inline constexpr int pesquisa = 2;
inline constexpr int pdf = 3;
inline constexpr int zoomPdf = 4;
} // namespace ribbon_group

// Loads the report file named on the command line into the viewer: a text or RTF report
// into the display copy and the print copy, a PDF into the PDF viewer. Sets modoExecucao
// and arquivoVisualizacao from arguments 1 and 2.
//
// Errors: a file that exists but cannot be read, or a PDF that cannot be loaded, throws
// Error; the steps after the failing one are not done.
class ReportLoading {
public:
    // `arguments`: the command line without the program name (missing ones read as empty).
    ReportLoading(QStringList arguments, ViewerSurface& surface);

    // The window's show event: the loading with every step for the user (captions, title,
    // ribbon groups, status bar, e-mail action, focus) and the missing-file message.
    void formShow();
    // The loading for the unattended conversion: the print copy or the PDF only (the display
    // copy of a window never shown is not read); a missing file does nothing at all.
    void gerarPDFExterno();

private:
    // `path`: the report file as found on this machine.
    void load(const QString& path, bool forTheUser);
    void loadText(const QString& path, bool forTheUser);
    void loadPdf(const QString& path, bool forTheUser);
    // Sets modoExecucao and arquivoVisualizacao from arguments 1 and 2.
    void shareCommandLine() const;
    // Argument 2: the report file as the command line names it.
    QString reportFile() const;

    QStringList arguments_;
    ViewerSurface& surface_;
};

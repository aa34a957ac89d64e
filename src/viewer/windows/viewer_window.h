#pragma once

#include "viewer/report_loading.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>

class OutputDialogs;
class PdfDocument;
class PrintDialogs;
class QAction;
class QFrame;
class QLabel;
class QTextDocument;
class ViewerDialogs;
class WindowDialogs;
struct ViewerState;
namespace Ui {
class Tfrm_view_rel;
}

// The report viewer: a text, RTF or PDF report under a ribbon ("Opções": Geral, Zoom,
// Pesquisa for text reports; PDF and Zoom PDF for PDF reports) with a status bar. Its show
// event loads the report named on the command line (ReportLoading); the actions search and
// zoom it, print it, save it as PDF and hand it to the e-mail form (ReportOutput,
// ReportPrinting). The launcher uses an instance it never shows for the unattended
// conversion: gerarPDFExterno, then salvarPDFExterno.
//
// The window only wires widgets to those classes. A report is a PDF report exactly while
// the PDF viewer is active (isPdfReport()).
class Tfrm_view_rel : public QMainWindow, private ViewerSurface {
    Q_OBJECT

public:
    // `arguments`: the command line without the program name.
    explicit Tfrm_view_rel(const QStringList& arguments, QWidget* owner = nullptr);
    ~Tfrm_view_rel() override;

    // Loads the report for the conversion, touching nothing the user would see.
    void gerarPDFExterno();
    // Writes the PDF beside the report file (failures to "RET.TXT" or a message box). The
    // print copy is used up: call once, as the last use of the window.
    void salvarPDFExterno();
    // Searches the display copy for `pValue` from the end of its selection, wrapping once;
    // selects a hit, or blinks "Texto não encontrado".
    void FindWord(const QString& pValue);

    // The report kind: true while the PDF viewer is active.
    bool isPdfReport() const { return pdfActive_; }
    // The print copy; null unless a text report was loaded.
    const QTextDocument* vfRichEdit() const { return vfRichEdit_.get(); }
    // The text of status panel `index` (0 to 5) and its width.
    QString panelText(int index) const;
    int panelWidth(int index) const;

    // Replaces the dialogs and the e-mail form (tests); null restores the usual ones.
    void setDialogs(OutputDialogs* output, PrintDialogs* print);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ViewerSurface
    void hideNotFoundLabel() override;
    void setEmailEnabled(bool enabled) override;
    void setCaptions(const QString& caption) override;
    void setFileDate(const QString& text) override;
    void setApplicationTitle(const QString& title) override;
    void hideRibbonGroup(int index) override;
    QTextDocument& displayCopy() override;
    QTextDocument& createPrintCopy() override;
    void focusDisplayCopy() override;
    void hidePdfViewer() override;
    void hideDisplayCopy() override;
    void setPdfDocument(std::shared_ptr<PdfDocument> document) override;
    void activatePdfViewer() override;
    void hideLinePanels() override;
    void showMessage(const QString& text) override;

    void FormShow();
    void FormKeyUp(const QKeyEvent& event);
    void actImprimirExecute();
    void actSaveExecute();
    void actEmailExecute();
    void actZoomNormalExecute();
    void actZoomMaisExecute();
    void actZoomMenosExecute();
    // Moves the zoom of the shown report (PDF viewer or display copy) by `points` percent.
    void stepReportZoom(int points);
    void actPesquisarF3Execute();
    void actPesquisarAtalhoExecute();
    void actPesquisarPDFExecute();
    void actFechaPesqPDFExecute();
    void piscarAvisoNaoEncontrado();
    void showCaretPosition();

    void buildStatusBar();
    // The ribbon's groups in the order of ribbon_group.
    std::array<QFrame*, 5> ribbonGroups() const;
    void wireRibbon();
    ViewerState state() const;
    OutputDialogs& outputDialogs();
    PrintDialogs& printDialogs();
    // The journal's answers when unattended, else the dialogs on the screen.
    ViewerDialogs& standardDialogs();

    std::unique_ptr<Ui::Tfrm_view_rel> ui_;
    QLabel* ribbonCaption_;
    QList<QLabel*> panels_;
    ReportLoading loading_;
    std::unique_ptr<QTextDocument> vfRichEdit_;
    std::shared_ptr<PdfDocument> gtPDFDocument1_;
    bool pdfActive_ = false;
    bool shown_ = false;
    int pdfFromPage_ = 0;
    std::unique_ptr<WindowDialogs> windowDialogs_;
    OutputDialogs* testOutputDialogs_ = nullptr;
    PrintDialogs* testPrintDialogs_ = nullptr;
};

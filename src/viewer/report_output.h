#pragma once

#include <QMarginsF>
#include <QString>
#include <memory>
#include <optional>

class PdfDocument;
class QTextDocument;

// The margins of a saved, converted or counted report page, in millimetres: 4 from the
// left, 5 from the top, the text up to the right and bottom edges.
inline constexpr QMarginsF reportMarginsMm{4, 5, 0, 0};

// What the output operations read from the viewer at the moment they run.
struct ViewerState {
    // The report kind: true exactly when the PDF viewer is active.
    bool pdf = false;
    // The display copy (redtSumario's document); always there.
    const QTextDocument* displayCopy = nullptr;
    // The print copy (vfRichEdit); null when no text report was loaded.
    const QTextDocument* printCopy = nullptr;
    // The loaded PDF (gtPDFDocument1); null unless a PDF report was loaded.
    const PdfDocument* pdfDocument = nullptr;
    // The window's caption as the loading set it.
    QString caption;
    // The report file as the command line names it (arquivoVisualizacao): the name of the
    // converted PDF, of a saved copy and of a print job, and the PDF e-mailed as it is.
    QString reportFile;
};

// The save dialog and the e-mail form that the output operations open.
class OutputDialogs {
public:
    virtual ~OutputDialogs() = default;
    // "Salvar como" (PDF files, default extension "pdf", asks before replacing a file),
    // opened in `folder` with `fileName` proposed. The chosen path, or nothing on cancel.
    virtual std::optional<QString> askSaveFile(const QString& folder, const QString& fileName) = 0;
    // The e-mail form, modal, with `attachment` as its file to attach (empty: the temporary
    // folder's "Sumario.pdf"); returns when it has closed.
    virtual void openEmailForm(const QString& attachment) = 0;
};

// The unattended answers: the save dialog is accepted with its proposal (journal line
// "save" with the path) and the e-mail form is recorded (journal line "email" with the
// attachment) and closed without a send.
class JournalOutputDialogs : public OutputDialogs {
public:
    std::optional<QString> askSaveFile(const QString& folder, const QString& fileName) override;
    void openEmailForm(const QString& attachment) override;
};

// The texts the output operations show or write.
namespace viewer_texts {
inline constexpr char16_t noDefaultPrinter[] =
    u"Erro, verifique que existe uma impressora padrão instalada.";
inline constexpr char16_t documentSaved[] = u"Documento salvo com sucesso.";
inline constexpr char16_t saveFailed[] = u"Erro ao salvar documento.";
inline constexpr char16_t alreadyPdf[] = u"Erro: O arquivo já é um pdf.";
inline constexpr char16_t exportFailed[] = u"Erro: problema ao salvar arquivo.";
} // namespace viewer_texts

// Saving as PDF, handing to the e-mail form, and the unattended conversion beside the
// report file. Messages go through Interaction, status lines to "RET.TXT"; nothing throws
// out of these operations but a failure to write "RET.TXT".
//
// A text report is laid out on A4 pages by the page engine; a PDF report is copied.
class ReportOutput {
public:
    ReportOutput(const ViewerState& state, OutputDialogs& dialogs);

    // "Salvar".
    void save();
    // "Enviar Email".
    void email();
    // The conversion for the launcher: the PDF beside the report file; failures in
    // "RET.TXT" ("Erro: " and the reason), success writes nothing. A print copy passed here is laid
    // out in place of state.printCopy and consumed (no copy of a long report is made).
    void salvarPDFExterno(std::unique_ptr<QTextDocument> printCopy = nullptr);

private:
    ViewerState state_;
    OutputDialogs& dialogs_;
};

#pragma once

#include "platform/system/interaction.h"

#include <QDialog>
#include <memory>

class PdfDocument;
class PdfPageView;
class QLabel;
class QPrinter;
class QPushButton;

// The modal preview of a finished PDF: every page in a PdfPageView with zoom buttons, Print
// (print dialog, then PdfPrinting under a status window), Save (a copy of the PDF under a
// chosen name) and Close; Print and Save only as its options allow. Esc closes it as well.
class PdfPreviewWindow : public QDialog {
    Q_OBJECT

public:
    // Opens `pdfPath` for showing; throws Error as PdfDocument does.
    PdfPreviewWindow(const QString& title, const QString& pdfPath, QWidget* parent = nullptr);
    ~PdfPreviewWindow() override;

    // What the window offers (all of it, jobs without a name and no status window, until
    // set).
    void setOptions(const PreviewOptions& options);
    const PreviewOptions& options() const { return options_; }

    PdfPageView& pageView() const { return *view_; }

    // Writes a byte-for-byte copy of the previewed PDF to `path`, ".pdf" appended when the
    // name does not end in it (any case). Replaces an existing file only once the copy is
    // complete. Returns the path written; throws Error when the copy cannot be written.
    QString saveCopyTo(const QString& path) const;

    // Prints the pages the printer's range selects, showing the print status for each page
    // (see PreviewOptions); a cancel in the status window stops the job. Throws Error as
    // PdfPrinting does. False when cancelled.
    bool printTo(QPrinter& printer) const;

private:
    void print();
    void save();
    void showZoom(double percent);
    void reportFailure(const QString& text);

    std::shared_ptr<PdfDocument> document_;
    PdfPageView* view_;
    QLabel* zoomLabel_;
    QPushButton* printButton_;
    QPushButton* saveButton_;
    PreviewOptions options_;
};

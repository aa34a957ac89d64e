#pragma once

#include <QDialog>
#include <memory>

class PdfDocument;
class PdfPageView;
class QLabel;

// The modal preview of a finished PDF: every page in a PdfPageView with zoom buttons, Print
// (print dialog, then PdfPrinting), Save (a copy of the PDF under a chosen name) and Close.
// Esc closes it as well.
class PdfPreviewWindow : public QDialog {
    Q_OBJECT

public:
    // Opens `pdfPath` for showing; throws Error as PdfDocument does.
    PdfPreviewWindow(const QString& title, const QString& pdfPath, QWidget* parent = nullptr);
    ~PdfPreviewWindow() override;

    // The name of the print jobs sent from this window.
    void setPrintJobTitle(const QString& title) { printJobTitle_ = title; }
    const QString& printJobTitle() const { return printJobTitle_; }

    PdfPageView& pageView() const { return *view_; }

    // Writes a byte-for-byte copy of the previewed PDF to `path`, ".pdf" appended when the
    // name does not end in it (any case). Replaces an existing file only once the copy is
    // complete. Returns the path written; throws Error when the copy cannot be written.
    QString saveCopyTo(const QString& path) const;

private:
    void print();
    void save();
    void showZoom(double percent);
    void reportFailure(const QString& text);

    std::shared_ptr<PdfDocument> document_;
    PdfPageView* view_;
    QLabel* zoomLabel_;
    QString printJobTitle_;
};

#pragma once

#include "platform/system/interaction.h"

// The windowed Interaction: Qt message boxes, the desktop's handler, the PDF preview window
// and the status window. Installed by main(); used on the main thread only.
class WidgetInteraction : public Interaction {
public:
    // An information box titled with the application's display name, with an OK button.
    void showMessage(const QString& text) override;
    // A critical box titled `title`, with an OK button.
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    // The modal PdfPreviewWindow; throws Error when the PDF cannot be opened.
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const PreviewOptions& options) override;
    // A StatusWindow titled `title`.
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;
};

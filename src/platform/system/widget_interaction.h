#pragma once

#include "platform/system/interaction.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The windowed Interaction: Qt message boxes, the desktop's handler, the PDF preview window
// and the status window. Installed by main(); used on the main thread only.
class WidgetInteraction : public Interaction {
public:
    // The name of the print jobs sent from the preview window.
    static inline const QString printJobTitle = QStringLiteral("ReportPrinter Report");

    // An information box titled with the application's display name, with an OK button.
    void showMessage(const QString& text) override;
    // A critical box titled `title`, with an OK button.
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    // The modal PdfPreviewWindow; throws Error when the PDF cannot be opened.
    void showPreview(const QString& title, const QString& pdfPath, int pageCount) override;
    // A StatusWindow titled `title`.
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;
};

// A small window with the status text of a long run and a Cancel button. It appears with the
// first text and goes away when destroyed. While it is shown the other windows take no input,
// so nothing else can start from inside setText's event processing.
class StatusWindow : public QWidget, public ProgressWindow {
    Q_OBJECT

public:
    explicit StatusWindow(const QString& title);

    // Shows the window (the first time), the text, and runs the pending window events, so a
    // click on Cancel is seen here.
    void setText(const QString& text) override;
    // True once Cancel was clicked or the window was closed by the user.
    bool cancelled() const override { return cancelled_; }

    QString text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cancel();

    QLabel* label_;
    QPushButton* cancelButton_;
    bool cancelled_ = false;
    bool shown_ = false;
};

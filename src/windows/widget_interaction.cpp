/*
 * Turns each Interaction request into a modal Qt window on the calling thread. The message, error
 * and preview windows block in exec() until the user closes them. The progress window is created
 * and handed back, and the caller owns it through the returned pointer.
 */
#include "windows/widget_interaction.h"

#include "platform/pdfview/windows/pdf_preview_window.h"
#include "platform/system/application_title.h"
#include "windows/status_window.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void WidgetInteraction::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

void WidgetInteraction::showError(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void WidgetInteraction::openWithShell(const QString& path) {
    openWithDesktop(path);
}

void WidgetInteraction::showPreview(const QString& title, const QString& pdfPath, int /*pageCount*/,
                                    const PreviewOptions& options) {
    // The window counts the pages itself from the file it shows.
    PdfPreviewWindow window(title, pdfPath);
    // The options go in before exec(), because exec() does not return until the window has closed.
    window.setOptions(options);
    window.exec();
}

std::unique_ptr<ProgressWindow> WidgetInteraction::openProgress(const QString& title) {
    return std::make_unique<StatusWindow>(title);
}

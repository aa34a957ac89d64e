/*
 * Shows the viewer's three modal dialogs over the owner widget: a save dialog limited to PDF
 * files, the e-mail form with an attachment path, and the print dialog with a page range. Each one
 * reports the user's choice, or no answer or false when cancelled.
 */
#include "viewer/windows/viewer_dialogs.h"

#include "sending/windows/email_form.h"

#include <QFileDialog>
#include <QPrintDialog>

using namespace Qt::StringLiterals;

std::optional<QString> WindowDialogs::askSaveFile(const QString& folder, const QString& fileName) {
    QFileDialog dialog(owner_, u"Salvar como"_s, folder, u"Pdf Files (*.pdf)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"pdf"_s);
    dialog.selectFile(fileName);
    // Accepting with no selected file counts as a cancel, so constFirst below never sees an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void WindowDialogs::openEmailForm(const QString& attachment) {
    TfrmEmail form(owner_);
    form.vfEmailArq = attachment;
    form.exec();
}

bool WindowDialogs::askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage,
                               int toPage) {
    QPrintDialog dialog(&printer, owner_);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setMinMax(minPage, maxPage);
    // The preset range is applied only when it is in order and starts at or above minPage. For
    // example, 3 to 1 leaves the printer's own range as it was.
    if (fromPage >= minPage && toPage >= fromPage) {
        printer.setFromTo(fromPage, toPage);
    }
    return dialog.exec() == QDialog::Accepted;
}

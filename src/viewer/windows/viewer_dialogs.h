#pragma once

#include "viewer/report_output.h"
#include "viewer/windows/report_printing.h"

class QWidget;

// Every dialog of the viewer.
class ViewerDialogs : public OutputDialogs, public PrintDialogs {};

// The unattended answers of every dialog (JournalOutputDialogs, JournalPrintDialogs).
class JournalDialogs : public ViewerDialogs {
public:
    std::optional<QString> askSaveFile(const QString& folder, const QString& fileName) override {
        return output_.askSaveFile(folder, fileName);
    }
    void openEmailForm(const QString& attachment) override { output_.openEmailForm(attachment); }
    bool askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage,
                    int toPage) override {
        return print_.askPrinter(printer, minPage, maxPage, fromPage, toPage);
    }

private:
    JournalOutputDialogs output_;
    JournalPrintDialogs print_;
};

// The viewer's dialogs on the screen: "Salvar como", the e-mail form and the print dialog,
// each modal over `owner`.
class WindowDialogs : public ViewerDialogs {
public:
    explicit WindowDialogs(QWidget* owner) : owner_(owner) {}

    std::optional<QString> askSaveFile(const QString& folder, const QString& fileName) override;
    // TfrmEmail, created with the viewer as its owner and freed as soon as it has closed.
    void openEmailForm(const QString& attachment) override;
    bool askPrinter(QPrinter& printer, int minPage, int maxPage, int fromPage, int toPage) override;

private:
    QWidget* owner_;
};

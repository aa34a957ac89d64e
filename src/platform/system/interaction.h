#pragma once

#include <QString>
#include <memory>

class ProgressWindow;

// What a preview of a report offers: printing, as jobs named `printJobTitle` under a status
// window titled `statusTitle` that shows `printStatus` with %p replaced by the page being
// printed (no status window when `printStatus` is empty), and saving a copy, the save dialog
// offering `saveFilter` ("Adobe Acrobat (PDF) (*.pdf)"; PDF files when empty).
struct PreviewOptions {
    QString printJobTitle;
    bool allowPrint = true;
    bool allowSave = true;
    QString statusTitle;
    QString printStatus;
    QString saveFilter;
};

// Everything the tool shows to a person or hands to the desktop goes through here, so that
// the logic runs the same with windows, in tests and unattended.
//
// Which implementation is current:
// - when the journal is active (VUZUVEVA_JOURNAL), the journal one, whatever is installed:
//   each event becomes one journal line and is answered as a user pressing OK would;
// - otherwise the one the application installed (message boxes and the desktop's handler);
// - before any is installed: messages go to the standard error stream and files are
//   opened with the desktop's handler.
class Interaction {
public:
    virtual ~Interaction() = default;

    // A modal message box with the text and an OK button; returns when it is closed.
    virtual void showMessage(const QString& text) = 0;
    // The error box of an exception that escaped an event handler, titled `title`.
    virtual void showError(const QString& title, const QString& text) = 0;
    // The desktop's "open" of a file; its result is not examined.
    virtual void openWithShell(const QString& path) = 0;
    // A modal preview of a finished PDF titled `title`, offering what `options` allows;
    // returns when it is closed.
    virtual void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                             const PreviewOptions& options) = 0;
    // A small window that shows the progress of a long run with a cancel button; closed when
    // the returned object is destroyed. Unattended runs show nothing and never cancel.
    virtual std::unique_ptr<ProgressWindow> openProgress(const QString& title) = 0;

    static Interaction& current();
    static void install(std::unique_ptr<Interaction> interaction);
};

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Shows the text and lets pending window events run (so the cancel button works).
    virtual void setText(const QString& text) = 0;
    // True once the user asked to cancel.
    virtual bool cancelled() const = 0;
};

// Shows nothing and is never cancelled.
class SilentProgress : public ProgressWindow {
public:
    void setText(const QString& /*text*/) override {}
    bool cancelled() const override { return false; }
};

// Writes each event to the unattended journal. A preview also keeps a copy of its PDF beside
// the journal, named after it: "<journal>.preview1.pdf", "<journal>.preview2.pdf"... in the
// order of the previews of the run (an older file of that name is replaced); a copy that
// cannot be made throws Error.
class JournalInteraction : public Interaction {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const PreviewOptions& options) override;
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;

private:
    int previews_ = 0;
};

// No window: messages to the standard error stream, files to the desktop's handler.
class ConsoleInteraction : public Interaction {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const PreviewOptions& options) override;
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;
};

// Asks the desktop to open a file (xdg-open), without waiting or checking the result.
void openWithDesktop(const QString& path);

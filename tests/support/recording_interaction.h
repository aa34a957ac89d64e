#pragma once

#include "platform/system/interaction.h"

#include <QStringList>

// An Interaction that shows nothing and records each event as one line: a message as its
// text, an error box as "error: " + its text, a shell open as "open: " + the path, a preview
// as "preview: " + its title. Installed while it lives (the journal must be off).
class RecordingInteraction : public Interaction {
public:
    RecordingInteraction();
    ~RecordingInteraction() override;
    RecordingInteraction(const RecordingInteraction&) = delete;
    RecordingInteraction& operator=(const RecordingInteraction&) = delete;

    QStringList events;
    // The texts shown in progress windows, in order.
    QStringList statuses;
    // A progress window reports the user's cancel once it has shown this text.
    QString cancelAt;

    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const QString& printJobTitle) override;
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;
};

#pragma once

#include "platform/system/interaction.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What a run showed through the interaction, for tests.
struct Shown {
    QStringList messages;
    QStringList opened;
    QStringList statusTitles;
    QStringList statusTexts;
    // The status windows report a cancel once this many texts have been shown (0: never).
    int cancelAt = 0;
    int previews = 0;
    QString previewTitle;
    int previewPages = -1;
    PreviewOptions previewOptions;
    // Called while the preview is "open", with the PDF it shows (which exists until then).
    std::function<void(const QString& pdfPath)> onPreview;
};

// Records everything in a Shown (which must outlive it) instead of showing it; messages and
// errors both go to `messages`.
class RecordingInteraction : public Interaction {
public:
    explicit RecordingInteraction(Shown& shown) : shown_(shown) {}

    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void openWithShell(const QString& path) override;
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const PreviewOptions& options) override;
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override;

    // Installs a recorder of `shown` as the current interaction for the scope's lifetime.
    class Installed {
    public:
        explicit Installed(Shown& shown);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

private:
    Shown& shown_;
};

#include "support/recording_interaction.h"

namespace {

class RecordingProgress : public ProgressWindow {
public:
    explicit RecordingProgress(Shown& shown) : shown_(shown) {}
    void setText(const QString& text) override { shown_.statusTexts.append(text); }
    bool cancelled() const override {
        return shown_.cancelAt > 0 && shown_.statusTexts.size() >= shown_.cancelAt;
    }

private:
    Shown& shown_;
};

} // namespace

void RecordingInteraction::showMessage(const QString& text) {
    shown_.messages.append(text);
}

void RecordingInteraction::showError(const QString& /*title*/, const QString& text) {
    shown_.messages.append(text);
}

void RecordingInteraction::openWithShell(const QString& path) {
    shown_.opened.append(path);
}

void RecordingInteraction::showPreview(const QString& title, const QString& pdfPath, int pageCount,
                                       const PreviewOptions& options) {
    ++shown_.previews;
    shown_.previewTitle = title;
    shown_.previewPages = pageCount;
    shown_.previewOptions = options;
    if (shown_.onPreview) {
        shown_.onPreview(pdfPath);
    }
}

std::unique_ptr<ProgressWindow> RecordingInteraction::openProgress(const QString& title) {
    shown_.statusTitles.append(title);
    return std::make_unique<RecordingProgress>(shown_);
}

RecordingInteraction::Installed::Installed(Shown& shown) {
    Interaction::install(std::make_unique<RecordingInteraction>(shown));
}

RecordingInteraction::Installed::~Installed() {
    Interaction::install(nullptr);
}

#include "support/recording_interaction.h"

using namespace Qt::StringLiterals;

namespace {

// Forwards to the recording object that the installed one points at.
class Forwarder : public Interaction {
public:
    explicit Forwarder(Interaction& target) : target_(target) {}
    void showMessage(const QString& text) override { target_.showMessage(text); }
    void showError(const QString& title, const QString& text) override {
        target_.showError(title, text);
    }
    void openWithShell(const QString& path) override { target_.openWithShell(path); }
    void showPreview(const QString& title, const QString& pdfPath, int pageCount,
                     const QString& printJobTitle) override {
        target_.showPreview(title, pdfPath, pageCount, printJobTitle);
    }
    std::unique_ptr<ProgressWindow> openProgress(const QString& title) override {
        return target_.openProgress(title);
    }

private:
    Interaction& target_;
};

} // namespace

RecordingInteraction::RecordingInteraction() {
    Interaction::install(std::make_unique<Forwarder>(*this));
}

RecordingInteraction::~RecordingInteraction() {
    Interaction::install(nullptr);
}

void RecordingInteraction::showMessage(const QString& text) {
    events.append(text);
}

void RecordingInteraction::showError(const QString& /*title*/, const QString& text) {
    events.append(u"error: "_s + text);
}

void RecordingInteraction::openWithShell(const QString& path) {
    events.append(u"open: "_s + path);
}

void RecordingInteraction::showPreview(const QString& title, const QString& /*pdfPath*/,
                                       int /*pageCount*/, const QString& /*printJobTitle*/) {
    events.append(u"preview: "_s + title);
}

std::unique_ptr<ProgressWindow> RecordingInteraction::openProgress(const QString& /*title*/) {
    class Recorded : public ProgressWindow {
    public:
        explicit Recorded(RecordingInteraction& owner) : owner_(owner) {}
        void setText(const QString& text) override {
            owner_.statuses.append(text);
            cancelled_ = cancelled_ || text == owner_.cancelAt;
        }
        bool cancelled() const override { return cancelled_; }

    private:
        RecordingInteraction& owner_;
        bool cancelled_ = false;
    };
    return std::make_unique<Recorded>(*this);
}

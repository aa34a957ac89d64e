#include "platform/system/interaction.h"

#include "platform/system/error.h"
#include "platform/system/journal.h"
#include "platform/system/replacing_file.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<Interaction>& installed() {
    static std::unique_ptr<Interaction> instance;
    return instance;
}

} // namespace

Interaction& Interaction::current() {
    if (journal::active()) {
        static JournalInteraction journalInteraction;
        return journalInteraction;
    }
    if (installed()) {
        return *installed();
    }
    static ConsoleInteraction console;
    return console;
}

void Interaction::install(std::unique_ptr<Interaction> interaction) {
    installed() = std::move(interaction);
}

void JournalInteraction::showMessage(const QString& text) {
    journal::append(u"message"_s, text);
}

void JournalInteraction::showError(const QString& /*title*/, const QString& text) {
    journal::append(u"error"_s, text);
}

void JournalInteraction::openWithShell(const QString& path) {
    journal::append(u"open"_s, path);
}

void JournalInteraction::showPreview(const QString& title, const QString& pdfPath, int pageCount,
                                     const PreviewOptions& /*options*/) {
    journal::append(u"preview"_s, u"%1 (%2 pages)"_s.arg(title).arg(pageCount));
    if (journal::onStandardError()) {
        return; // no journal file to keep the copy beside
    }
    // The previewed PDF is removed once the preview closes: a copy beside the journal lets
    // whoever reads the journal see what was shown.
    const QString kept = u"%1.preview%2.pdf"_s.arg(journal::path()).arg(++previews_);
    copyFileReplacing(pdfPath, kept);
}

std::unique_ptr<ProgressWindow> JournalInteraction::openProgress(const QString& /*title*/) {
    return std::make_unique<SilentProgress>();
}

void ConsoleInteraction::showMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void ConsoleInteraction::showError(const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

void ConsoleInteraction::openWithShell(const QString& path) {
    openWithDesktop(path);
}

void ConsoleInteraction::showPreview(const QString& /*title*/, const QString& pdfPath,
                                     int /*pageCount*/, const PreviewOptions& /*options*/) {
    openWithDesktop(pdfPath);
}

std::unique_ptr<ProgressWindow> ConsoleInteraction::openProgress(const QString& /*title*/) {
    return std::make_unique<SilentProgress>();
}

void openWithDesktop(const QString& path) {
    // The relative path is resolved here: the handler may run in another folder.
    QProcess::startDetached(u"xdg-open"_s, {QFileInfo(path).absoluteFilePath()});
}

/*
 * Tests the journal, which records interaction events as lines in the file named by the
 * VUZUVEVA_JOURNAL environment variable, and guardEvent, which turns an escaping exception into an
 * error line. JournalFile sets the variable for one test through ScopedEnvironment and reads the
 * file's bytes back. Interaction::current(), JournalInteraction and guardEvent are checked only
 * through what lands in that file. Each line is a tag, a tab and the text, with line breaks
 * written out as escapes.
 */
#include "platform/system/error.h"
#include "platform/system/event_guard.h"
#include "platform/system/interaction.h"
#include "platform/system/journal.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points the journal at a fresh file for one test.
class JournalFile {
public:
    JournalFile() : path_(folder_.file(u"journal.txt"_s)) {
        environment_.set("VUZUVEVA_JOURNAL", path_.toLocal8Bit());
    }
    // A file that was never written reads as an empty array instead of failing.
    QByteArray bytes() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString& path() const { return path_; }
    QByteArray bytesOf(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        return folder_.write(name, bytes);
    }

private:
    // folder_ is declared before path_, so it is built first; path_'s initializer calls
    // folder_.file.
    TempFolder folder_;
    QString path_;
    ScopedEnvironment environment_;
};

} // namespace

TEST(Journal, OneEventIsOneLineWithItsLineBreaksWrittenOut) {
    EXPECT_EQ(journal::formatLine(u"message"_s, u"linha 1\r\nlinha 2\n"_s),
              u"message\tlinha 1\\r\\nlinha 2\\n"_s);
}

TEST(Journal, AppendsUtf8LinesAndTheInteractionWritesThere) {
    const JournalFile journalFile;
    // ASSERT keeps the appends below from running when no journal is set.
    ASSERT_TRUE(journal::active());
    journal::append(u"message"_s, u"Geração\r\nOK"_s);
    // The expected line holds only "falhou": the title passed to showError does not appear in it.
    Interaction::current().showError(u"Vuzuveva"_s, u"falhou"_s);
    Interaction::current().openWithShell(u"dav/x.pdf"_s);
    EXPECT_EQ(
        journalFile.bytes(),
        QByteArray("message\tGera\xC3\xA7\xC3\xA3o\\r\\nOK\nerror\tfalhou\nopen\tdav/x.pdf\n"));
}

// Each preview of a run is kept beside the journal under its number, an older file of that
// name replaced; the journal line is the same as ever.
TEST(Journal, PreviewsAreKeptBesideTheJournalInTheirOrder) {
    const JournalFile journalFile;
    // This stale file must be overwritten by the second preview.
    journalFile.write(u"journal.txt.preview2.pdf"_s, "from an earlier run");
    const QString first = journalFile.write(u"first.pdf"_s, "%PDF first");
    const QString second = journalFile.write(u"second.pdf"_s, "%PDF second");
    JournalInteraction interaction;
    // The third argument is the page count shown in the line. The preview files are numbered 1 and
    // 2 by call order, not by page count.
    interaction.showPreview(u"Report Preview"_s, first, 1, {});
    interaction.showPreview(u"Report Preview"_s, second, 3, {});

    EXPECT_EQ(journalFile.bytes(),
              QByteArray("preview\tReport Preview (1 pages)\npreview\tReport Preview (3 pages)\n"));
    EXPECT_EQ(journalFile.bytesOf(journalFile.path() + u".preview1.pdf"_s), "%PDF first");
    EXPECT_EQ(journalFile.bytesOf(journalFile.path() + u".preview2.pdf"_s), "%PDF second");
}

TEST(Journal, InactiveWithoutTheVariable) {
    ScopedEnvironment environment;
    environment.unset("VUZUVEVA_JOURNAL");
    EXPECT_FALSE(journal::active());
}

TEST(EventGuard, AnEscapingExceptionBecomesAnErrorEventAndGoesNoFurther) {
    const JournalFile journalFile;
    bool after = false;
    guardEvent([] { throw Error(u"Arquivo não encontrado"_s); });
    // A thrown value that is not an Error still yields an error line, with a fixed generic text.
    guardEvent([] { throw 42; });
    // Both earlier calls returned normally, so this third event runs.
    guardEvent([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(journalFile.bytes(),
              QByteArray("error\tArquivo n\xC3\xA3o encontrado\nerror\tErro desconhecido\n"));
}

/*
 * Tests ReplacingFile and its helpers, which write a file's new contents so the target changes
 * only on commit. Until commit the target is untouched. A new file's mode follows the umask and a
 * replaced file keeps its own. Symbolic links are followed to their target, and anything that is
 * not a regular file is refused before writing. Error texts name the file by the shown name given
 * as a second argument, and folderEntries checks that no stray files remain.
 */
#include "platform/system/error.h"
#include "platform/system/replacing_file.h"

#include "support/file_facts.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A link "link.pdf" in `folder` to "elsewhere/real.pdf", which holds "old"; the link's path.
QString linkToARealFile(const TempFolder& folder) {
    // The link's relative target resolves against the link's own folder, so elsewhere must be
    // beside link.pdf.
    QDir(folder.path()).mkpath(u"elsewhere"_s);
    folder.write(u"elsewhere/real.pdf"_s, "old");
    const QString link = folder.file(u"link.pdf"_s);
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void.
    EXPECT_EQ(::symlink("elsewhere/real.pdf", QFile::encodeName(link).constData()), 0);
    return link;
}

} // namespace

TEST(ReplacingFile, NewFileAppearsOnlyOnCommitWithTheUsualMode) {
    TempFolder folder;
    // The resulting modes are 0666 & ~022 = 0644 and 0666 & ~002 = 0664.
    for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
        ScopedUmask umask(mask);
        // arg prints the mask in decimal, so the files are novo-18.pdf and novo-2.pdf.
        const QString path = folder.file(u"novo-%1.pdf"_s.arg(mask));
        {
            ReplacingFile file(path);
            file.write("abc", 3);
            EXPECT_FALSE(QFileInfo::exists(path)) << "visible before commit";
            file.commit();
        }
        EXPECT_EQ(folder.read(QFileInfo(path).fileName()), "abc");
        EXPECT_EQ(permissionBits(path), static_cast<int>(0666 & ~mask));
    }
    // Only the two committed files are in the folder; nothing else is left behind.
    EXPECT_EQ(folderEntries(folder.path()).size(), 2)
        << folderEntries(folder.path()).join(u' ').toStdString();
}

TEST(ReplacingFile, ReplacedFileKeepsItsModeAndAnUncommittedOneLeavesNothing) {
    TempFolder folder;
    const QString path = folder.write(u"doc.pdf"_s, "old");
    // 0640 differs from what the umask would give a new file, so a kept mode can be told apart.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        // Destroyed without commit: the old contents and the folder's single entry must remain.
        ReplacingFile abandoned(path);
        abandoned.write("half", 4);
    }
    EXPECT_EQ(folder.read(u"doc.pdf"_s), "old");
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"doc.pdf"_s});

    replaceFileContents(path, "new");
    EXPECT_EQ(folder.read(u"doc.pdf"_s), "new");
    EXPECT_EQ(permissionBits(path), 0640);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"doc.pdf"_s});
}

TEST(ReplacingFile, SymbolicLinksAreFollowedToTheirTarget) {
    TempFolder folder;
    const QString link = linkToARealFile(folder);
    const QString dangling = folder.file(u"dangling.pdf"_s);
    ASSERT_EQ(::symlink("elsewhere/new.pdf", QFile::encodeName(dangling).constData()), 0);

    replaceFileContents(link, "new");
    // The dangling link's missing target is created through it, and the link stays a link.
    replaceFileContents(dangling, "created");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(folder.read(u"elsewhere/real.pdf"_s), "new");
    EXPECT_EQ(folder.read(u"elsewhere/new.pdf"_s), "created");
}

TEST(ReplacingFile, RefusesWhatIsNotARegularFileBeforeWriting) {
    TempFolder folder;
    const QString fifo = folder.file(u"fila"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(folder.path()).mkpath(u"pasta"_s);
    const QString linkToDevice = folder.file(u"nulo.pdf"_s);
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(linkToDevice).constData()), 0);

    // A FIFO, a directory, a character device and a link to that device are each refused by the
    // constructor.
    for (const QString& path : {fifo, folder.file(u"pasta"_s), u"/dev/null"_s, linkToDevice}) {
        try {
            ReplacingFile file(path, u"C:\\SISTEMA\\saida.pdf"_s);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().contains(u"C:\\SISTEMA\\saida.pdf"_s)) << error.what();
            EXPECT_TRUE(error.text().contains(u"não é um arquivo comum"_s)) << error.what();
        }
    }
    // /dev/null is still a character device and the FIFO still exists, so none of the refused
    // targets was replaced.
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_TRUE(QFileInfo(fifo).exists());
}

TEST(ReplacingFile, MissingFolderIsReportedWithTheShownName) {
    TempFolder folder;
    try {
        ReplacingFile file(folder.file(u"nada/x.pdf"_s), u".\\dav\\x.pdf"_s);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // The shown name is used in place of the real path, followed by the system's reason.
        EXPECT_EQ(error.text(), u"Não foi possível criar o arquivo \".\\dav\\x.pdf\": Arquivo ou "
                                "pasta não encontrado."_s);
    }
}

// Before a run that replaces its output, the old file goes, and only a regular file: a link's
// target (the link stays), never a device or a FIFO.
TEST(ReplacingFile, OnlyARegularFileIsRemovedBeforeReplacing) {
    TempFolder folder;
    const QString link = linkToARealFile(folder);
    const QString fifo = folder.file(u"fila.pdf"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString plain = folder.write(u"doc.pdf"_s, "old");

    // A missing file is included to show that nothing throws when there is nothing to remove.
    for (const QString& path : {link, fifo, plain, folder.file(u"missing.pdf"_s)}) {
        removeFileBeforeReplacing(path);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Through the link it is the target that goes, while the link itself stays.
    EXPECT_FALSE(QFileInfo::exists(folder.file(u"elsewhere/real.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(plain));
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A library that writes the file by its path may fail at its last buffered write without
// saying so: a file that does not end as the library ends it is not committed, and the
// reason is the system's.
TEST(ReplacingFile, ALibraryWriteIsCheckedByTheFilesLastBytes) {
    TempFolder folder;
    const QString path = folder.write(u"doc.pdf"_s, "old");
    // writeThroughPath hands the path to open to a writer, checks the file ends with "%%EOF\n",
    // and reads the writer's answer and errno.
    const auto writeThrough = [&](const QByteArray& bytes, bool answer, int error) {
        ReplacingFile file(path, u"C:\\REL\\DOC.PDF"_s);
        file.writeThroughPath(
            [&](const QByteArray& openPath) {
                QFile out(QFile::decodeName(openPath));
                EXPECT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(bytes);
                out.close();
                errno = error;
                return answer;
            },
            "%%EOF\n");
        file.commit();
    };
    // The first two rows lack the ending, so they fail whatever the writer answers, and the reason
    // comes from errno (ENOSPC). The third has the ending but answers false with errno 0, so a
    // generic device-error reason is given.
    const struct {
        const char* name;
        QByteArray bytes;
        bool answer;
        int error;
        QString reason;
    } failures[] = {
        {"cut short, reported", "%PDF-1.3\n", false, ENOSPC,
         u"Não há espaço livre no dispositivo"_s},
        {"cut short, not reported", "%PDF-1.3\n", true, ENOSPC,
         u"Não há espaço livre no dispositivo"_s},
        {"failed with no reason", "%PDF-1.3\n%%EOF\n", false, 0,
         u"Erro de leitura ou gravação no dispositivo"_s},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        try {
            writeThrough(f.bytes, f.answer, f.error);
            ADD_FAILURE() << "committed";
        } catch (const Error& error) {
            EXPECT_EQ(
                error.text(),
                u"Não foi possível gravar o arquivo \"C:\\REL\\DOC.PDF\": %1."_s.arg(f.reason));
        }
        // After every failed write the old contents are still in place.
        EXPECT_EQ(folder.read(u"doc.pdf"_s), "old");
    }
    writeThrough("%PDF-1.3\n%%EOF\n", true, 0);
    EXPECT_EQ(folder.read(u"doc.pdf"_s), "%PDF-1.3\n%%EOF\n");
    // A commit that succeeds leaves only the target in the folder.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{u"doc.pdf"_s});
}

TEST(ReplacingFile, CopiesOverATargetButNeverOntoItself) {
    TempFolder folder;
    const QString source = folder.write(u"origem.pdf"_s, "new");
    const QString target = folder.write(u"destino.pdf"_s, "old");
    // Copying onto an existing target replaces it and returns true.
    EXPECT_TRUE(copyFileReplacing(source, target));
    EXPECT_EQ(folder.read(u"destino.pdf"_s), "new");
    // Source and target being the same path returns false and leaves the contents as they were.
    EXPECT_FALSE(copyFileReplacing(source, source));
    EXPECT_EQ(folder.read(u"origem.pdf"_s), "new");
    try {
        copyFileReplacing(folder.file(u"nada.pdf"_s), target);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().endsWith(u"nada.pdf\": Arquivo ou pasta não encontrado."_s))
            << error.what();
    }
}

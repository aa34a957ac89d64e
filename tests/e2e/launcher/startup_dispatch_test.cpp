/*
 * Runs the launcher end to end through E2eRun to check how its first argument picks a mode. It
 * covers which words are refused with the unknown-word status line while the launcher stays open,
 * how DISCO reports a drive letter, which modes delete a leftover dados/erro.txt, and that SUMARIO
 * with P ends by itself. Each case starts its own E2eRun, waits on the status file or the working
 * folder, then stops the run. The RAM-disk case skips when /dev/shm is not a tmpfs mount.
 */
#include "support/e2e_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// How long a run that should stay open is watched before the test ends it.
constexpr int settleMs = 1500;

// Gives false when findmnt cannot run, takes over 5 s or lists no tmpfs, so the RAM-disk test is
// skipped rather than failed.
bool shmIsTmpfs() {
    QProcess findmnt;
    findmnt.start(u"findmnt"_s, {u"-n"_s, u"-o"_s, u"FSTYPE"_s, u"/dev/shm"_s});
    return findmnt.waitForFinished(5000) &&
           QString::fromUtf8(findmnt.readAllStandardOutput()).split(u'\n').contains(u"tmpfs"_s);
}

} // namespace

TEST(StartUp, AMissingOrUnknownWordIsReportedAndTheLauncherStays) {
    // The single letter "P", "COD", a comma list and a trailing comma are all treated like no
    // word: each must give the same status line.
    const QList<QStringList> cases = {{},         {u""_s},        {u"XYZ"_s}, {u"P"_s},
                                      {u"COD"_s}, {u"CCE,PDF"_s}, {u"pdf,"_s}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u'|').toStdString());
        E2eRun run;
        run.start(arguments);
        // Waits for the status line first, so keepsRunning then proves the launcher stays open
        // after reporting.
        ASSERT_TRUE(run.waitUntil([&] { return !run.retBytes().isEmpty(); }));
        EXPECT_TRUE(run.keepsRunning(500));
        EXPECT_EQ(run.retBytes(), QByteArray("Erro: Iniciado sem parametro.\r\n"));
        EXPECT_EQ(run.journalLines(), QStringList());
        run.stop();
    }
}

TEST(StartUp, PdfStaysOpenAndWritesNothing) {
    E2eRun run;
    run.start({u"PDF"_s});
    EXPECT_TRUE(run.keepsRunning(settleMs));
    EXPECT_FALSE(run.retExists());
    EXPECT_EQ(run.journalLines(), QStringList());
    EXPECT_EQ(QDir(run.workFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    run.stop();
}

TEST(StartUp, AWordInLowerCaseWithBlanksIsItsMode) {
    // " email " reaches the e-mail steps: the unknown-word report is never written.
    E2eRun run;
    run.writeWorkFile(u"dados/erro.txt"_s, "x");
    run.start({u" email "_s});
    // The leftover error file disappearing is the sign that the e-mail steps have begun.
    ASSERT_TRUE(run.waitUntil([&] { return !QFile::exists(run.workFile(u"dados/erro.txt"_s)); }));
    // Whether the e-mail mode ends or stays open is not checked; the wait only gives it time to
    // write a status.
    run.keepsRunning(settleMs);
    EXPECT_FALSE(run.retBytes().contains("Iniciado sem parametro"));
    run.stop();
}

TEST(StartUp, AnArgumentThatLooksLikeAToolkitOptionIsStillAnArgument) {
    // "-reverse" is the mode word here, an unknown one: the later arguments keep their
    // places and "DISCO" is never the mode.
    E2eRun run;
    run.start({u"-reverse"_s, u"DISCO"_s, u"q"_s});
    ASSERT_TRUE(run.waitUntil([&] { return !run.retBytes().isEmpty(); }));
    EXPECT_EQ(run.retBytes(), QByteArray("Erro: Iniciado sem parametro.\r\n"));
    run.stop();
}

TEST(Disco, AnUnmappedLetterIsNoDriveAndTheProgramEnds) {
    E2eRun run;
    // "q" is mapped to no folder, so the status is "no drive" and the program ends with no journal
    // lines.
    ASSERT_TRUE(run.runToEnd({u"DISCO"_s, u"q"_s}));
    EXPECT_TRUE(run.endedNormally());
    EXPECT_EQ(run.retBytes(), QByteArray("DRIVE NAO EXISTE\r\n"));
    EXPECT_EQ(run.journalLines(), QStringList());
}

TEST(Disco, ALetterMappedToATmpfsFolderIsARamDisk) {
    if (!shmIsTmpfs()) {
        GTEST_SKIP() << "/dev/shm is not a tmpfs mount here";
    }
    E2eRun run;
    run.mapDrive(u"R"_s, u"/dev/shm"_s);
    ASSERT_TRUE(run.runToEnd({u"disco"_s, u"R"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("RAM DISK\r\n"));
    // The letter is taken unchanged: "R:" names the root "R::\".
    ASSERT_TRUE(run.runToEnd({u"DISCO"_s, u"R:"_s}));
    EXPECT_EQ(run.retBytes(), QByteArray("DRIVE NAO EXISTE\r\n"));
}

TEST(ErrorFile, DeletedByLauncherModesKeptByTheOthers) {
    const struct {
        QStringList arguments;
        // SUMARIO deletes the file only when its third argument is exactly "P"; " P" keeps it,
        // although blanks around the mode word itself are ignored.
        bool deleted;
    } cases[] = {
        {{}, true},
        {{u"PDF"_s}, true},
        {{u"DISCO"_s, u"q"_s}, true},
        {{u"SUMARIO"_s, u"relatorio.txt"_s, u"p"_s}, true},
        {{u"FTP"_s}, false},
        {{u"SMS"_s}, false},
        {{u"SUMARIO"_s, u"relatorio.txt"_s}, false},
        {{u"SUMARIO"_s, u"relatorio.txt"_s, u" P"_s}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        E2eRun run;
        const QString errorFile = run.writeWorkFile(u"dados/erro.txt"_s, "erro anterior");
        run.writeWorkFile(u"relatorio.txt"_s, "Relatorio de teste\r\n");
        run.start(c.arguments);
        if (c.deleted) {
            EXPECT_TRUE(run.waitUntil([&] { return !QFile::exists(errorFile); }));
        } else {
            // Waits the settle time so that a late deletion would still be caught.
            run.keepsRunning(settleMs);
            EXPECT_TRUE(QFile::exists(errorFile));
        }
        run.stop();
    }
}

TEST(Sumario, TheConversionEndsTheProgramByItself) {
    E2eRun run;
    run.writeWorkFile(u"relatorio.txt"_s, "Relatorio de teste\r\n");
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"relatorio.txt"_s, u"P"_s}));
    EXPECT_TRUE(run.endedNormally());
}

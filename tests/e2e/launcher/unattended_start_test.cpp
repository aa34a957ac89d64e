// What the real program does before any work when nobody can be told otherwise: a status
// file that cannot be written, and a machine without a display.
#include "support/e2e_run.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every run here must end by itself well within this.
constexpr int timeLimitMs = 15000;

// The exit codes of a run that could not start its work (platform/system/application_end.h).
constexpr int statusFileUnwritable = 2;
constexpr int needsAPerson = 3;

const QByteArray emailIni = "[EMAIL]\r\nemailFrom=a@b.test\r\nemailSenha=x\r\nemailPorta=1\r\n"
                            "emailSmtp=127.0.0.1\r\nemailTo=c@d.test\r\n";
const QByteArray smsIni = "[PARAMETROS]\r\nporta=/dev/null\r\nmodelo=3\r\nvelocidade=9600\r\n"
                          "[SMS1]\r\ntelefone=5511\r\nmensagem=oi\r\n";
const QByteArray report = "Relat\xf3rio\r\n";

// One unattended mode with the input it would consume.
struct ModeCase {
    const char* name;
    QStringList arguments;
    QString statusFile;
    QString input; // in the working folder; empty: none
    QByteArray inputBytes;
};

const QList<ModeCase> unattendedModes = {
    {"DISCO", {u"DISCO"_s, u"q"_s}, u"RET.TXT"_s, {}, {}},
    {"unknown word", {u"XYZ"_s}, u"RET.TXT"_s, {}, {}},
    {"EMAIL", {u"EMAIL"_s}, u"RET.TXT"_s, u"dados/email.ini"_s, emailIni},
    {"SUMARIO P", {u"SUMARIO"_s, u"rel.txt"_s, u"P"_s}, u"RET.TXT"_s, u"rel.txt"_s, report},
    {"FTP",
     {u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"rotulo"_s},
     u"RET.TXT"_s,
     u"backup.zip"_s,
     "zip"},
    {"SMS", {u"SMS"_s}, u"RETSMS.TXT"_s, u"dados/sms.ini"_s, smsIni},
};

// What the working folder holds: every file, with its path.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        files << entry;
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& file : filesUnder(folder + u'/' + sub)) {
            files << sub + u'/' + file;
        }
    }
    return files;
}

} // namespace

// The status file is the only channel to the caller: when it cannot be written the run
// consumes nothing, says why on standard error and ends with an exit code other than 0.
TEST(UnattendedStart, AnUnwritableStatusFileKeepsTheInputAndEndsFailing) {
    enum class Block { FolderInItsPlace, ReadOnlyFolder };
    for (const Block block : {Block::FolderInItsPlace, Block::ReadOnlyFolder}) {
        for (const ModeCase& mode : unattendedModes) {
            SCOPED_TRACE(std::string(mode.name) + (block == Block::FolderInItsPlace
                                                       ? ", folder in its place"
                                                       : ", read-only folder"));
            E2eRun run;
            run.runUnprivileged();
            if (!mode.input.isEmpty()) {
                run.writeWorkFile(mode.input, mode.inputBytes);
            }
            const QString statusPath = run.binFolder() + u'/' + mode.statusFile;
            if (block == Block::FolderInItsPlace) {
                QDir().mkpath(statusPath);
            } else {
                QFile::setPermissions(run.binFolder(), QFile::ReadOwner | QFile::ExeOwner);
            }
            const QStringList inputsBefore = filesUnder(run.workFolder());

            const bool ended = run.runToEnd(mode.arguments, timeLimitMs);
            QFile::setPermissions(run.binFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_TRUE(ended) << "the program did not end by itself";
            EXPECT_TRUE(run.endedNormally());
            EXPECT_EQ(run.exitCode(), statusFileUnwritable);
            const QString error = run.standardError();
            EXPECT_TRUE(error.contains(u"Vuzuveva: Não foi possível "_s) &&
                        error.contains(u'"' + statusPath + u"\": "_s))
                << error.toStdString();

            // Nothing consumed, nothing made: the working folder is as it was, the status
            // file as well (still the folder, or still missing).
            EXPECT_EQ(filesUnder(run.workFolder()), inputsBefore);
            if (!mode.input.isEmpty()) {
                EXPECT_EQ(run.readWorkFile(mode.input), mode.inputBytes);
            }
            EXPECT_EQ(QFileInfo(statusPath).isDir(), block == Block::FolderInItsPlace);
            EXPECT_EQ(QDir(run.binFolder()).entryList(QDir::Files), QStringList{u"vuzuveva"_s});
            EXPECT_EQ(run.journalLines(), QStringList());
        }
    }
}

// Without a display the modes that need nobody run on the offscreen platform; what they
// would show goes to standard error as journal lines.
TEST(UnattendedStart, WithoutADisplayTheUnattendedModesRunAndEnd) {
    E2eRun run;
    run.withoutDisplay();
    ASSERT_TRUE(run.runToEnd({u"DISCO"_s, u"q"_s}, timeLimitMs));
    EXPECT_EQ(run.exitCode(), 0) << run.standardError().toStdString();
    EXPECT_EQ(run.retBytes(), QByteArray("DRIVE NAO EXISTE\r\n"));

    // Nobody could close the launcher: the status line, then the end.
    ASSERT_TRUE(run.runToEnd({u"XYZ"_s}, timeLimitMs)) << "the launcher stayed open";
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.retBytes(), QByteArray("Erro: Iniciado sem parametro.\r\n"));

    QFile::remove(run.binFolder() + u"/RET.TXT"_s);
    run.writeWorkFile(u"rel.txt"_s, report);
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"rel.txt"_s, u"P"_s}, timeLimitMs));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(run.workFile(u"REL.PDF"_s)));
    EXPECT_FALSE(run.retExists());

    // The error box of a failed export: a journal line on standard error, then the status.
    QFile::remove(run.workFile(u"REL.PDF"_s));
    QDir().mkpath(run.workFile(u"REL.PDF"_s));
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"rel.txt"_s, u"P"_s}, timeLimitMs));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.retBytes(), QByteArray("Erro: problema ao salvar arquivo.\r\n"));
    const QString error = run.standardError();
    EXPECT_TRUE(error.contains(u"\nerror\t"_s) || error.startsWith(u"error\t"_s))
        << error.toStdString();
    EXPECT_TRUE(error.contains(u"REL.PDF"_s)) << error.toStdString();

    // The sending modes with their windows on the offscreen platform.
    run.writeWorkFile(u"dados/email.ini"_s, emailIni);
    ASSERT_TRUE(run.runToEnd({u"EMAIL"_s}, timeLimitMs));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.retBytes(), QByteArray("ERRO: SMTP ERROR: Login:??"
                                         "?-Outro estado n\xe3o definido  \r\n"));
    QFile::remove(run.binFolder() + u"/RET.TXT"_s);
    ASSERT_TRUE(run.runToEnd({u"FTP"_s, u"nada.zip"_s, u"FILE"_s, u"1"_s, u"x"_s}, timeLimitMs));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.retBytes(), QByteArray("ERRO: O ARQUIVO INDICADO (nada.zip) N\xc3O EXISTE!\r\n"));
}

// A mode that needs a person ends at once, untouched input and all, and says why.
TEST(UnattendedStart, WithoutADisplayAModeThatNeedsAPersonRefusesToStart) {
    const QList<QStringList> modes = {
        {u"PROMISSORIA"_s}, {u"SUMARIO"_s, u"rel.txt"_s}, {u"PDF"_s}, {u"COD_BARRA"_s}};
    for (const QStringList& arguments : modes) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        E2eRun run;
        run.withoutDisplay();
        run.writeWorkFile(u"dados/promissoria.ini"_s, "[DOC1]\r\nnumero=1\r\n");
        run.writeWorkFile(u"dados/etiqueta.txt"_s, "123\r\n");
        run.writeWorkFile(u"rel.txt"_s, report);
        const QStringList before = filesUnder(run.workFolder());
        ASSERT_TRUE(run.runToEnd(arguments, timeLimitMs));
        EXPECT_TRUE(run.endedNormally());
        EXPECT_EQ(run.exitCode(), needsAPerson);
        EXPECT_TRUE(run.standardError().contains(u"precisa de uma pessoa diante da tela"_s))
            << run.standardError().toStdString();
        EXPECT_EQ(filesUnder(run.workFolder()), before);
        EXPECT_FALSE(run.retExists());

        // A journal file changes where the lines go, not who could close the window.
        run.setEnvironment(u"VUZUVEVA_JOURNAL"_s, run.journalFile());
        ASSERT_TRUE(run.runToEnd(arguments, timeLimitMs));
        EXPECT_EQ(run.exitCode(), needsAPerson);
        EXPECT_EQ(filesUnder(run.workFolder()), before);
    }
}

/*
 * Checks the mode table the launcher dispatches on: how a raw word is normalised, the fixed order
 * of the table, exact-word lookup, and how startUpFor turns the whole argument list into a StartUp
 * carrying the window to create and the status file to answer in. It also ties needsNobody to that
 * status file and checks that connection identifiers differ.
 */
#include "launcher/mode_table.h"

#include "platform/system/connection_identifier.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using mode_table::MainWindow;

TEST(ModeWord, NormalisingUpperCasesAToZAndTrimsControls) {
    // Only ASCII a to z are upper-cased ("ó" stays small), inner blanks stay, and blanks and
    // control characters such as \x01 are stripped from both ends.
    EXPECT_EQ(mode_table::normalised(u" email "_s), u"EMAIL"_s);
    EXPECT_EQ(mode_table::normalised(u"\t\r\ncod_barra\x01"_s), u"COD_BARRA"_s);
    EXPECT_EQ(mode_table::normalised(u"promissória"_s), u"PROMISSóRIA"_s);
    EXPECT_EQ(mode_table::normalised(u"pd f"_s), u"PD F"_s);
    EXPECT_EQ(mode_table::normalised(u" \t"_s), QString());
}

// The dispatch tests the modes in the calling program's order of its list.
TEST(ModeWord, TheTableHoldsTheListOfModesInItsOrder) {
    QStringList words;
    for (const mode_table::Mode& mode : mode_table::modes()) {
        words << mode.word.toString();
    }
    // The expected text is the whole table joined by commas, so adding, dropping or moving a mode
    // breaks this test.
    EXPECT_EQ(words.join(u','), u"COD_BARRA,COD_RED,CCE,PROMISSORIA,SUMARIO,ORCAMENTO,EMAIL,"
                                u"PROMOCAO,FTP,DISCO,PDF,CARNE,ENDERECO,SMS"_s);
}

TEST(ModeWord, AWordOfTheTableIsOneOfItsWordsWhole) {
    for (const mode_table::Mode& mode : mode_table::modes()) {
        // find hands back the table's own entry, not a copy, and matches the word exactly: lower
        // case, a trailing blank, a prefix such as "COD" or two words joined by a comma all miss.
        const mode_table::Mode* found = mode_table::find(mode.word.toString());
        EXPECT_EQ(found, &mode) << mode.word.toString().toStdString();
    }
    for (const QString& word :
         {QString(), u"P"_s, u"COD"_s, u"CCE,PDF"_s, u"email"_s, u"SMS,"_s, u","_s, u"PDF "_s}) {
        EXPECT_EQ(mode_table::find(word), nullptr) << word.toStdString();
    }
}

namespace {

struct WindowCase {
    QStringList arguments;
    MainWindow expected;
};

} // namespace

TEST(ModeWord, StartUpCreatesOneWindowByTheWord) {
    // The first argument is normalised before it chooses, so " ftp " opens the FTP form, while
    // "PDF" or an unknown word keeps the launcher. For SUMARIO only a third argument of exactly
    // "P" or "p" keeps the launcher; " P", "P " and "PP" open the viewer, as does a missing third
    // argument.
    const WindowCase cases[] = {
        {{}, MainWindow::Launcher},
        {{u"PDF"_s}, MainWindow::Launcher},
        {{u"xyz"_s}, MainWindow::Launcher},
        {{u" ftp "_s}, MainWindow::FtpForm},
        {{u"Sms"_s}, MainWindow::SmsForm},
        {{u"SUMARIO"_s, u"r.txt"_s, u"P"_s}, MainWindow::Launcher},
        {{u"sumario"_s, u"r.txt"_s, u"p"_s}, MainWindow::Launcher},
        {{u"SUMARIO"_s, u"r.txt"_s, u" P"_s}, MainWindow::Viewer},
        {{u"SUMARIO"_s, u"r.txt"_s, u"P "_s}, MainWindow::Viewer},
        {{u"SUMARIO"_s, u"r.txt"_s, u"PP"_s}, MainWindow::Viewer},
        {{u"SUMARIO"_s, u"r.txt"_s}, MainWindow::Viewer},
        {{u"SUMARIO"_s}, MainWindow::Viewer},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        EXPECT_EQ(mode_table::startUpFor(c.arguments).window, c.expected);
    }
}

TEST(ConnectionIdentifier, EachInstanceMakesItsOwn) {
    const QString first = connection_identifier::makeUnique();
    const QString second = connection_identifier::makeUnique();
    EXPECT_NE(first, second);
    // Two calls in one process still differ, and each identifier starts with the process id and a
    // dash.
    EXPECT_TRUE(first.startsWith(QString::number(QCoreApplication::applicationPid()) + u'-'));
}

// The status file a mode answers in is what decides whether it needs anybody at the screen.
TEST(ModeWord, TheStatusFileOfEachMode) {
    using mode_table::StatusFile;
    // An empty list and unknown words still answer in Retorno, and only SMS uses RetornoSms.
    // SUMARIO with "p" answers, but with " P" it does not.
    const std::pair<QStringList, StatusFile> cases[] = {
        {{u"disco"_s, u"c"_s}, StatusFile::Retorno},
        {{u" EMAIL "_s}, StatusFile::Retorno},
        {{u"FTP"_s}, StatusFile::Retorno},
        {{u"SUMARIO"_s, u"r.txt"_s, u"p"_s}, StatusFile::Retorno},
        {{}, StatusFile::Retorno},
        {{u"XYZ"_s}, StatusFile::Retorno},
        {{u"SMS"_s}, StatusFile::RetornoSms},
        {{u"SUMARIO"_s, u"r.txt"_s}, StatusFile::None},
        {{u"SUMARIO"_s, u"r.txt"_s, u" P"_s}, StatusFile::None},
        {{u"PDF"_s}, StatusFile::None},
        {{u"PROMISSORIA"_s}, StatusFile::None},
        {{u"ORCAMENTO"_s}, StatusFile::None},
        {{u"COD_BARRA"_s}, StatusFile::None},
    };
    for (const auto& [arguments, expected] : cases) {
        const mode_table::StartUp startUp = mode_table::startUpFor(arguments);
        EXPECT_EQ(startUp.statusFile, expected) << arguments.join(u'|').toStdString();
        // For every case, needsNobody is true exactly when some status file was chosen.
        EXPECT_EQ(startUp.needsNobody(), expected != StatusFile::None);
    }
}

/*
 * Checks the free functions that read the launcher's mode word: normalising, membership in the
 * comma-separated dispatch and startup lists, and, from the whole argument list, the main window
 * to open, the status file to answer in and whether anybody is needed at the screen. A second test
 * checks that each connection identifier is unique and starts with the process id.
 */
#include "launcher/mode_word.h"

#include "platform/system/connection_identifier.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using mode_word::MainWindow;

TEST(ModeWord, NormalisingUpperCasesAToZAndTrimsControls) {
    // Upper-casing covers ASCII letters only, so "ó" stays small; control characters and blanks at
    // either end are removed, and a word of nothing but these becomes empty.
    EXPECT_EQ(mode_word::normalised(u" email "_s), u"EMAIL"_s);
    EXPECT_EQ(mode_word::normalised(u"\t\r\ncod_barra\x01"_s), u"COD_BARRA"_s);
    EXPECT_EQ(mode_word::normalised(u"promissória"_s), u"PROMISSóRIA"_s);
    EXPECT_EQ(mode_word::normalised(u"pd f"_s), u"PD F"_s);
    EXPECT_EQ(mode_word::normalised(u" \t"_s), QString());
}

TEST(ModeWord, MembershipIsEqualityWithOneWordOfTheList) {
    // dispatchList and startupList are UTF-16 constants, turned into QStrings before being
    // searched.
    const QString dispatch = QString::fromUtf16(mode_word::dispatchList);
    for (const QString& word : {u"COD_BARRA"_s, u"COD_RED"_s, u"CCE"_s, u"PROMISSORIA"_s,
                                u"SUMARIO"_s, u"ORCAMENTO"_s, u"EMAIL"_s, u"PROMOCAO"_s, u"FTP"_s,
                                u"DISCO"_s, u"PDF"_s, u"CARNE"_s, u"ENDERECO"_s, u"SMS"_s}) {
        // Each of the fourteen dispatch words is found on its own, whatever its position in the
        // list.
        EXPECT_TRUE(mode_word::isMember(word, dispatch)) << word.toStdString();
    }
    for (const QString& word :
         {QString(), u"P"_s, u"COD"_s, u"CCE,PDF"_s, u"email"_s, u"SMS,"_s, u","_s, u"PDF "_s}) {
        // Membership means equality with one whole item, so an empty word, a prefix, a comma
        // alone, "SMS," or "CCE,PDF" (itself a piece of the list) all fail, as do lower case and a
        // trailing blank.
        EXPECT_FALSE(mode_word::isMember(word, dispatch)) << word.toStdString();
    }
    EXPECT_TRUE(mode_word::isMember(u"FTP"_s, QString::fromUtf16(mode_word::startupList)));
    // FTP starts up in its own form, so it is in startupList, while PDF is only in the dispatch
    // list.
    EXPECT_FALSE(mode_word::isMember(u"PDF"_s, QString::fromUtf16(mode_word::startupList)));
}

namespace {

struct WindowCase {
    QStringList arguments;
    MainWindow expected;
};

} // namespace

TEST(ModeWord, StartUpCreatesOneWindowByTheWord) {
    // " ftp " and "Sms" open their forms once normalised. For SUMARIO the launcher stays only when
    // the third argument is exactly "P" or "p"; " P", "P " and "PP" are not trimmed into "P", so
    // they open the viewer, as does leaving it out.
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
        EXPECT_EQ(mode_word::mainWindowFor(c.arguments), c.expected);
    }
}

TEST(ConnectionIdentifier, EachInstanceMakesItsOwn) {
    const QString first = connection_identifier::makeUnique();
    const QString second = connection_identifier::makeUnique();
    EXPECT_NE(first, second);
    // Both calls run in the same process, so the process-id prefix alone cannot be what makes them
    // differ.
    EXPECT_TRUE(first.startsWith(QString::number(QCoreApplication::applicationPid()) + u'-'));
}

// The status file a mode answers in is what decides whether it needs anybody at the screen.
TEST(ModeWord, TheStatusFileOfEachMode) {
    using mode_word::StatusFile;
    // No arguments and an unknown word still give Retorno, and only SMS gives RetornoSms; modes
    // that show something, such as PDF or SUMARIO without "p", give None.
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
        EXPECT_EQ(mode_word::statusFileFor(arguments), expected)
            << arguments.join(u'|').toStdString();
        // needsNobody must agree with statusFileFor for every case: nobody is needed whenever a
        // status file is written.
        EXPECT_EQ(mode_word::needsNobody(arguments), expected != StatusFile::None);
    }
}

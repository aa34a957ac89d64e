/*
 * Answers the start-up questions from two comma-separated word lists and explicit word
 * comparisons. mainWindowFor keeps the launcher for any word outside startupList and otherwise
 * picks the viewer, FTP form or SMS form. statusFileFor gives RetornoSms for SMS, and Retorno for
 * the unattended words and for any word outside dispatchList.
 */
#include "launcher/mode_word.h"

#include "platform/text/text_rules.h"

using namespace Qt::StringLiterals;

namespace mode_word {

QString normalised(const QString& argument) {
    return text::trimControl(text::upperAscii(argument));
}

bool isMember(const QString& word, const QString& list) {
    // The empty check stops an empty word from equalling an empty piece, such as the one that
    // "A,,B" splits into.
    return !word.isEmpty() && list.split(u',').contains(word);
}

bool conversionRequested(const QString& argument3) {
    return text::upperAscii(argument3) == u"P"_s;
}

MainWindow mainWindowFor(const QStringList& arguments) {
    const QString word = normalised(arguments.value(0));
    if (!isMember(word, QString::fromUtf16(startupList))) {
        return MainWindow::Launcher;
    }
    if (word == u"SUMARIO"_s) {
        return conversionRequested(arguments.value(2)) ? MainWindow::Launcher : MainWindow::Viewer;
    }
    // Past the list test and SUMARIO, the only word left in startupList besides FTP is SMS.
    return word == u"FTP"_s ? MainWindow::FtpForm : MainWindow::SmsForm;
}

StatusFile statusFileFor(const QStringList& arguments) {
    const QString word = normalised(arguments.value(0));
    if (word == u"SMS"_s) {
        return StatusFile::RetornoSms;
    }
    if (word == u"DISCO"_s || word == u"EMAIL"_s || word == u"FTP"_s ||
        (word == u"SUMARIO"_s && conversionRequested(arguments.value(2))) ||
        !isMember(word, QString::fromUtf16(dispatchList))) {
        return StatusFile::Retorno;
    }
    return StatusFile::None;
}

bool needsNobody(const QStringList& arguments) {
    return statusFileFor(arguments) != StatusFile::None;
}

} // namespace mode_word

/*
 * Derives names, the caption and the PDF destination from the report path by splitting it at its
 * last separator, and formats a file's date for the status bar. The folder, the extension and
 * everything built on them rest on nameStart.
 */
#include "viewer/report_names.h"

#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/text_routines.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

qsizetype nameStart(const QString& path) {
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')}) + 1;
}

// The locale's long time format without its time-zone part ("HH:mm:ss t" gives
// "HH:mm:ss"): a file's time is shown as the clock on the wall showed it.
QString timeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(u"\\s*\\(?t+\\)?"_s));
    return format.trimmed();
}

} // namespace

namespace report_names {

QString fileName(const QString& path) {
    return windowsFileName(path);
}

QString folder(const QString& path) {
    return path.left(nameStart(path));
}

QString extension(const QString& path) {
    const qsizetype start = nameStart(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot inside the folder part lies before the name start and gives no extension: .\rel\vendas
    // has its only dot at 0, before the start at 6.
    return dot >= start ? path.mid(dot) : QString();
}

bool isPdf(const QString& path) {
    return text::upperAscii(extension(path)) == u".PDF"_s;
}

QString caption(const QString& path) {
    return QString::fromUtf16(vendorBanner) + u"  --  ( "_s + text::upperAscii(fileName(path)) +
           u" )"_s;
}

QString baseName(const QString& path) {
    return extrairCampo(text::upperAscii(fileName(path)), 0, u'.');
}

QString conversionDestination(const QString& path) {
    return text::upperAscii(folder(path)) + baseName(path) + u".PDF"_s;
}

QString fileDateText(const QDateTime& lastWrite) {
    QDateTime local = lastWrite.toLocalTime();
    const QTime time = local.time();
    // Drops the odd second: 10:15:37 becomes 10:15:36.
    local.setTime(QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
    const QLocale locale;
    const QString date = locale.toString(local.date(), QLocale::ShortFormat);
    // Checked after the rounding, so a time of 00:00:01 also counts as midnight and shows the date
    // alone.
    if (local.time() == QTime(0, 0)) {
        return date;
    }
    return date + u' ' + locale.toString(local.time(), timeFormat(locale));
}

} // namespace report_names

#include "routines/date_time_text.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The locale's long time format without its time-zone part ("t" to "tttt"), which Qt adds
// to it and the system's long time never had.
QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(u"\\s*t+\\s*"_s);
    format.replace(zone, u" "_s);
    return format.trimmed();
}

} // namespace

QString dateTimeText(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0)) {
        text += u' ' + locale.toString(when.time(), longTimeFormat(locale));
    }
    return text;
}

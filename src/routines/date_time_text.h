#pragma once

#include <QDateTime>
#include <QString>

// A date and time as the system writes them in logs and status lines: the short date of
// the system's locale, a blank and its long time ("12/05/2026 14:03:27" in pt_BR). At
// exactly midnight (00:00:00.000) the time is left out and only the date is written.
// The long time carries no time-zone name.
QString dateTimeText(const QDateTime& when = QDateTime::currentDateTime());

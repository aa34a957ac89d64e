#pragma once

#include <QFont>
#include <QString>

// The faces that Windows reports name, mapped to metric-compatible faces installed here
// (fonts-liberation), so that lines break and pages fill as they would with the named face:
// "Courier New", "Courier" and other monospace names -> Liberation Mono; "Arial",
// "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Verdana", "Calibri", "Helvetica" and
// other sans names -> Liberation Sans; "Times New Roman", "Times" and serif names ->
// Liberation Serif. A family that is installed here as it is named and is not one of those
// keeps its name; anything else unknown becomes Liberation Sans. Names match regardless of
// case. Needs a QGuiApplication (the font database).
class FontMapping {
public:
    // The installed family to use for `requestedFamily`.
    static QString familyFor(const QString& requestedFamily);

    // `font` with its family replaced by familyFor(font.family()).
    static QFont mapped(QFont font);
};

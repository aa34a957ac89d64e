#pragma once

#include <QFont>
#include <QString>

// The faces that Windows reports name, mapped to metric-compatible faces installed here
// (fonts-liberation), so that lines break and pages fill as they would with the named face:
// "Courier New", "Courier" and other monospace names -> Liberation Mono; "Arial",
// "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Verdana", "Calibri", "Helvetica" and
// other sans names -> Liberation Sans; "Arial Narrow" -> Liberation Sans Narrow;
// "Times New Roman", "Times" and other serif names -> Liberation Serif. Names match regardless
// of case. Any other family keeps its name when it is installed here; otherwise the style
// hint (an RTF font family such as \fmodern) chooses among the three, sans by default.
// Needs a QGuiApplication (the font database). Thread-safe.
class FontMapping {
public:
    // The installed family to use for `requestedFamily`.
    static QString familyFor(const QString& requestedFamily,
                             QFont::StyleHint hint = QFont::AnyStyle);

    // `font` with its family replaced by familyFor(font.family(), font.styleHint()).
    static QFont mapped(QFont font);
};

#pragma once

#include <QString>
#include <ostream>

// GoogleTest shows texts as text, line ends made visible.
inline void PrintTo(const QString& text, std::ostream* out) {
    QString shown = text;
    shown.replace(u"\r"_qs, u"\\r"_qs).replace(u"\n"_qs, u"\\n"_qs);
    *out << '"' << shown.toStdString() << '"';
}

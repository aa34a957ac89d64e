#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// GoogleTest shows texts as text, line ends made visible, and bytes as Latin-1 text.
// Every test source is compiled with this header (cmake/tests.cmake): GoogleTest's printer
// of a type must be the same in all files of an executable.
inline void PrintTo(const QString& text, std::ostream* out) {
    QString shown = text;
    shown.replace(u"\r"_qs, u"\\r"_qs).replace(u"\n"_qs, u"\\n"_qs);
    *out << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    PrintTo(QString::fromLatin1(bytes), out);
}

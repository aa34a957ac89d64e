#pragma once

#include "report/layout.h"

#include <QByteArray>
#include <QString>

namespace report {

// Reads a layout file (docs/layout-format.md). Every fault (not well-formed XML, an unknown
// element or attribute, a missing or invalid value) throws Error with the message
// "Error in the report layout \"<file>\" at line L, column C: <reason>".
class LayoutReader {
public:
    // Throws Error also when the file cannot be read.
    static Layout readFile(const QString& path);
    // `fileName` only names the source in messages.
    static Layout read(const QByteArray& xml, const QString& fileName);
};

} // namespace report

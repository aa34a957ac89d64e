#include "platform/richtext/font_mapping.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

QString FontMapping::familyFor(const QString&) {
    throw Error(u"FontMapping: not implemented yet"_s);
}
QFont FontMapping::mapped(QFont) {
    throw Error(u"FontMapping: not implemented yet"_s);
}

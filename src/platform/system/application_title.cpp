#include "platform/system/application_title.h"

using namespace Qt::StringLiterals;

namespace {

QString& title() {
    static QString value = u"Vuzuveva"_s;
    return value;
}

} // namespace

QString applicationTitle() {
    return title();
}

void setApplicationTitle(const QString& value) {
    title() = value;
}

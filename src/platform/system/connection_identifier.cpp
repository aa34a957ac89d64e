#include "platform/system/connection_identifier.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace connection_identifier {

namespace {

QString& value() {
    static QString identifier;
    return identifier;
}

} // namespace

QString current() {
    return value();
}

void set(const QString& identifier) {
    value() = identifier;
}

QString makeUnique() {
    return u"%1-%2"_s.arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
}

} // namespace connection_identifier

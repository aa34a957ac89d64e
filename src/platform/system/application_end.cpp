#include "platform/system/application_end.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

using namespace Qt::StringLiterals;

void askApplicationToEnd() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void reportOnStandardError(const QString& reason) {
    const QByteArray line = (u"Vuzuveva: "_s + reason + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void endApplicationFailing(const QString& reason, int exitCode) {
    reportOnStandardError(reason);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}

#include "platform/system/application_end.h"

#include <QCoreApplication>
#include <QMetaObject>

void askApplicationToEnd() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

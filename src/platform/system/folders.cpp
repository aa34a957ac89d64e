#include "platform/system/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString& executableOverride() {
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

} // namespace

namespace folders {

QString executable() {
    if (!executableOverride().isEmpty()) {
        return executableOverride();
    }
    return withSlash(QCoreApplication::applicationDirPath());
}

void setExecutableForTesting(const QString& folder) {
    executableOverride() = folder.isEmpty() ? QString() : withSlash(folder);
}

QString temp() {
    return withSlash(QDir::tempPath());
}

QString documents() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

} // namespace folders

#include "support/run_folders.h"

#include "platform/system/folders.h"

#include <QDir>

RunFolders::RunFolders() : previousCurrent_(QDir::currentPath()) {
    folders::setExecutableForTesting(bin_.path());
    QDir::setCurrent(work_.path());
}

RunFolders::~RunFolders() {
    QDir::setCurrent(previousCurrent_);
    folders::setExecutableForTesting({});
}

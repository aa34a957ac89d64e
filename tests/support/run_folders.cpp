#include "support/run_folders.h"

#include "platform/system/folders.h"

#include <QDir>
#include <stdexcept>

RunFolders::RunFolders() : previousCurrent_(QDir::currentPath()) {
    if (!QDir::setCurrent(work.path())) {
        throw std::runtime_error("cannot enter the working folder");
    }
    folders::setExecutableForTesting(bin.path());
}

RunFolders::~RunFolders() {
    folders::setExecutableForTesting({});
    QDir::setCurrent(previousCurrent_);
}

#pragma once

#include "support/temp_folder.h"

#include <QString>

// The folders of a run for unit tests that reach status files and input files: bin() stands
// for the executable's folder (status files appear there) and work() is the current
// directory (".\dados\..." paths count from it). Both are fresh; the previous current
// directory and executable folder come back when the object goes.
class RunFolders {
public:
    RunFolders();
    ~RunFolders();
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    const TempFolder& bin() const { return bin_; }
    const TempFolder& work() const { return work_; }

private:
    TempFolder bin_;
    TempFolder work_;
    QString previousCurrent_;
};

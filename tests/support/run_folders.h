#pragma once

#include "support/temp_folder.h"

#include <QString>

// The two folders a run of the tool works with, for unit tests that call its code in the
// test process: `work` becomes the current directory (where "dados/..." paths count from)
// and `bin` the executable's folder (where the status files go). The constructor sets
// both; the destructor restores the previous current directory and executable folder
// before the folders are removed.
//
//   class StatusFiles : public ::testing::Test {
//   protected:
//       RunFolders folders_;
//   };
class RunFolders {
public:
    RunFolders();
    ~RunFolders();
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    TempFolder bin;
    TempFolder work;

private:
    QString previousCurrent_;
};

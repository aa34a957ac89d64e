#pragma once

#include <QString>

// Folders of the running program and of the user. Each result ends with '/'.
namespace folders {

// The folder of the running program, where the status files lie.
QString executable();
// Tests that write status files without the real binary point them elsewhere.
void setExecutableForTesting(const QString& folder);

// The user's temporary folder.
QString temp();
// The user's documents folder.
QString documents();

} // namespace folders

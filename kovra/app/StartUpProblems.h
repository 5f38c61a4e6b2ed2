// What start-up found that keeps the program from working as the user
// expects, said in one message box with what to do about each.
//
// Checked once the document is open: the data root and the unit database
// folder can be written to (a folder that exists but cannot be written
// would otherwise lose every save and download in silence), the user's
// data files that were damaged and moved aside (the user would only see an
// empty phonebook or no places), and a settings file that could not be
// written. A folder on a disk with no room left is said as such, with
// freeing space as what to do. Settings that fail to be written later, while
// the program runs, are said once in a box of their own.
//
// Invariants: nothing found gives no box; each finding is said once.
#pragma once

#include "shared/places/UserDataFile.h"

#include <optional>
#include <string>
#include <vector>

namespace kovra {

struct StartUpFindings {
    struct Folder {
        std::string path;
        std::string reason;  // why no file can be written in it
        bool full = false;   // its disk has no room left
    };
    std::optional<Folder> dataRoot;
    std::optional<Folder> unitDatabase;
    std::vector<MovedAsideFile> setAside;
    std::optional<std::string> settingsNotWritten;

    bool Empty() const { return !dataRoot && !unitDatabase && setAside.empty() && !settingsNotWritten; }
};

// Looks at the folders as they are now and takes what the libraries noted.
StartUpFindings FindStartUpProblems(const std::string& dataRoot, const std::string& unitDatabase);

// The message box's text; empty when nothing was found.
std::string DescribeStartUpProblems(const StartUpFindings& findings);

// Whether no file can be written in `folder` (or its nearest existing
// parent) because the disk has no room left.
bool IsOnAFullDisk(const std::string& folder);

// The box for the settings store's first failed write once the program
// runs (RegistryStore::SetWriteFailureReporter), with what to do.
std::string DescribeSettingsFailureWhileRunning(const std::string& failure);

}  // namespace kovra

// The names of one day's TAVRO files and the check that the FTP user name
// may take part in them.
//
// The receiving server expects "<user>_DDMMYYYY.gz" (a zip archive despite
// its extension) holding "<user>_DDMMYYYY.sqlite"; both names are relative,
// the files live in the data root and the remote name is the local name.
//
// Invariants: DayFileNames is only called with a user name that
// IsUsableUserName accepted, so no name can leave its folder.
#pragma once

#include <string>

#include "platform/datetime/COleDateTime.h"

namespace drevant::tavro {

inline constexpr const char* kDatabaseExtension = ".sqlite";
inline constexpr const char* kZipExtension = ".gz";

struct SDayFiles {
    std::string database;  // "<user>_DDMMYYYY.sqlite"
    std::string zip;       // "<user>_DDMMYYYY.gz"
};

// Not empty, not "." or "..", no "..", no path separator, no control
// character.
bool IsUsableUserName(const std::string& user);

SDayFiles DayFileNames(const std::string& user, const COleDateTime& day);

}  // namespace drevant::tavro

// Moves a user data file that could not be read out of the way.
//
// A place or set file that does not read would otherwise be overwritten by
// the next save with what little was read, and the customer's data would be
// gone. Renamed aside as "<name>.damaged-YYYYMMDD-HHMMSS" (local time; a
// counter is added when that name is taken), it stays for recovery.
#pragma once

#include <filesystem>

// The new name, or an empty path when the file could not be renamed. Each
// outcome is logged with the caller's name ("CClass::Function()").
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const char* caller);

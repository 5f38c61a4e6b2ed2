// Moving a damaged file out of the way.
//
// A file the system cannot read is never deleted and never overwritten by the
// next save: it is renamed beside itself with ".damaged-" and the local time
// ("UserPlaces.dat.damaged-20061029-013000"), so the user or support can
// still recover it, and the program goes on as if the file were missing.
//
// Invariant: an existing file is never replaced; a second damaged file in the
// same second gets a "-2", "-3" ... suffix.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The new name, or an empty path when the file could not be renamed. The
// stamp ("%Y%m%d-%H%M%S") is the machine's local time unless the caller
// gives its own (the system's corrected clock).
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const std::string& stamp = {});

// A copy of the file kept under the name MoveDamagedFileAside would give it,
// for a damaged file the program goes on working from; the original stays.
// The copy keeps the file's holes, so a sparse file of gigabytes takes only
// its data. An empty path when no copy could be made (none is left).
std::filesystem::path CopyDamagedFileAside(const std::filesystem::path& path, const std::string& stamp = {});

}  // namespace platform

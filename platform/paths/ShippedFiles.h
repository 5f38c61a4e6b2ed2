// Where the files the program ships are found: the "resources" folder of the
// source tree (event names, the sample address table, the user guide, ...),
// named here by their path inside it ("guide/UserGuide.html").
//
// The folder is, in this order:
//   $KOVRA_RESOURCES (a non-empty value names the folder itself);
//   walking up from the program's own folder, the first that holds the file
//   as "resources/<name>" (a build tree lies inside the source tree) or as
//   "share/kovra/resources/<name>" (an installed program: <prefix>/bin/kovra
//   beside <prefix>/share/kovra/resources).
//
// Invariants:
// - A name that is absolute or has a ".." part is refused: the answer never
//   leaves the resources folder.
// - The walk stops at the root; a file found nowhere gives an empty path.
// - Nothing is created or written.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The shipped file's path, or an empty path when it is not found.
std::filesystem::path ShippedFile(const std::string& name);
// The same search from a given program folder (ShippedFile uses the running
// program's); $KOVRA_RESOURCES is not read.
std::filesystem::path ShippedFileFrom(const std::filesystem::path& programFolder, const std::string& name);

}  // namespace platform

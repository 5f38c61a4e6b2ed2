// Where the files the system ships with it (SQL text, sample tables) are
// found, wherever the program runs from.
//
// The program runs from its build tree (build/kovra/kovra below the source,
// or any build folder, which links "resources" to the sources) or installed
// (<prefix>/bin/kovra with the files in <prefix>/share/kovra/resources). A
// shipped file is looked for, in this order:
//   1. under $KOVRA_RESOURCES when it is set (and nowhere else then);
//   2. in each folder from the program's own up to the root: first
//      "resources/<name>", then "share/kovra/resources/<name>".
//
// Invariants:
// - A folder that does not hold the file never ends the walk: the nearest
//   folder above that holds it wins.
// - The answer is an empty path when the file is found nowhere; nothing is
//   created.
#pragma once

#include <filesystem>

namespace platform {

// The shipped file `relative` (e.g. "events/EventNames.sql"), or empty.
std::filesystem::path ShippedResource(const std::filesystem::path& relative);

// The same walk from a given program folder (without the variable).
std::filesystem::path FindShippedResourceFrom(const std::filesystem::path& programFolder,
                                              const std::filesystem::path& relative);

}  // namespace platform

// Loads the map reader module (platform/map/reader/LayerRecord.h), the part
// of the map that reads layer files through GDAL, so that GDAL and the
// libraries only it needs stay off the program's way to main().
//
// The module is the file kModuleFileName beside this library (found from
// where this library itself was loaded, so a build tree and an installed
// program both find theirs). The program loads it on a thread of its own
// early in its start; the first layer read waits for that load (or makes
// it, when none was started).
//
// Invariants:
// - The module is loaded at most once per module path and never unloaded
//   (GDAL keeps state that must outlive every layer read).
// - A module that cannot be found or loaded is an error text naming the
//   module and the loader's reason, answered to every read; never a crash.
// - Thread-safe: any thread may start, wait for or use the load.
#pragma once

#include "platform/map/reader/LayerRecord.h"

#include <filesystem>
#include <string>

namespace platform {

// Loads the module on the calling thread and returns when it is loaded (or
// refused); when a load has started already, waits for that one instead.
void LoadMapReader();

// The module's read function, waiting for its load (starting it when none
// has started); null with an error text when the module cannot be used.
mapreader::ReadLayerFileFunction* MapReader(std::string& error);

// The module file the loader uses.
std::filesystem::path MapReaderModulePath();

// For tests: the module file the next load uses (empty: the one beside this
// library). Waits for a load under way and forgets its outcome.
void UseMapReaderModuleForTesting(const std::filesystem::path& module);

}  // namespace platform

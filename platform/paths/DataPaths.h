// Where the system keeps its data and its configuration.
//
// The Windows program kept data files in its program and home folders and
// named them with backslash paths ("Crystal Reports\EventNames.mdb", and
// "Orbel Permanent Log\" for a folder). Here every such file lives under one
// data root, and the registry store lives in a configuration folder:
//
//   DataRoot()  = $KOVRA_HOME,       else ${XDG_DATA_HOME:-~/.local/share}/Kovra
//   ConfigDir() = $KOVRA_CONFIG_DIR, else ${XDG_CONFIG_HOME:-~/.config}/Kovra
//
// Invariants:
// - The environment is read at every call, so a changed variable takes
//   effect at once (tests point both at temporary folders). An empty
//   variable counts as unset.
// - DataPath never leaves the data root: a name that is absolute (leading
//   separator or drive letter) or has a ".." part is refused with an empty
//   path. Nothing here creates folders.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path DataRoot();
std::filesystem::path ConfigDir();

// The data-root path for a Windows relative name. Backslashes (and slashes)
// separate folders; empty and "." parts are skipped. A name ending in a
// separator names a folder and keeps a trailing separator, so
// DataPath("Orbel Permanent Log\\") / fileName and plain string appending
// both work. An empty name gives the data root itself. Refused names (see
// above) give an empty path.
std::filesystem::path DataPath(const std::string& windowsRelativeName);

// Paths kept in the settings that follow the data root: data and settings
// copied to another place (a new disk, a restored backup) then name their
// own files there, not those of the old place.
// - StoredUnderDataRoot: a path inside the data root as relative to it
//   ("Maps", "Default.xxx"); any other path as it stands.
// - ResolvedFromDataRoot: a relative stored path under today's data root;
//   an absolute one as it stands; empty stays empty.
std::string StoredUnderDataRoot(const std::filesystem::path& path);
std::filesystem::path ResolvedFromDataRoot(const std::string& stored);

}  // namespace platform

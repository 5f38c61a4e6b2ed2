// Version information of each deliverable.
//
// The Windows program read version resources out of its module files. Here
// CMake generates one small source file per deliverable that registers the
// deliverable's version information when the library loads; readers look it
// up by the deliverable's name ("Shared", "Comms", ..., "kovra").
//
// Invariant: a name is registered once; a second registration of the same
// name replaces the first (a library loaded twice reports one version).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct VersionInfo {
    std::string name;            // deliverable name, the lookup key
    std::string fileVersion;     // "1.0.0.0"
    std::string productName;     // "Kovra"
    std::string productVersion;  // "1.0.0.0"
    std::string fileDescription;
    std::string internalName = {};      // the deliverable's name
    std::string companyName = {};       // "Kovra"
    std::string legalCopyright = {};    // the notice the about box shows
    std::string originalFilename = {};  // the file the deliverable is built as
};

// Registers a deliverable's version information; used by generated code.
void RegisterVersion(const VersionInfo& info);

// The information registered under name, or nothing.
std::optional<VersionInfo> FindVersion(const std::string& name);

// Every registered deliverable, ordered by name.
std::vector<VersionInfo> AllVersions();

// Registers at static-initialisation time of the library that holds it.
struct VersionRegistrar {
    explicit VersionRegistrar(const VersionInfo& info) { RegisterVersion(info); }
};

}  // namespace platform

/*
 * Locates a shipped resource by relative path, from the environment's folder if set, otherwise by
 * walking up from the executable that /proc/self/exe links to. An unreadable link gives an empty
 * path.
 */
#include "platform/paths/ShippedResources.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVariable = "KOVRA_RESOURCES";
// Beside or above the program in a build tree, and in an installed prefix.
const fs::path kLayouts[] = {"resources", fs::path("share") / "kovra" / "resources"};

bool IsFile(const fs::path& path)
{
    // The error code form does not throw, so a folder that cannot be read counts as not holding
    // the file and the walk goes on.
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

}  // namespace

fs::path FindShippedResourceFrom(const fs::path& programFolder, const fs::path& relative)
{
    for (fs::path folder = programFolder; !folder.empty(); folder = folder.parent_path()) {
        for (const fs::path& layout : kLayouts) {
            const fs::path candidate = folder / layout / relative;
            if (IsFile(candidate))
                return candidate;
        }
        // The root's parent is the root, never empty, so the loop condition alone would not stop
        // an absolute walk.
        if (folder == folder.root_path())
            break;
    }
    return {};
}

fs::path ShippedResource(const fs::path& relative)
{
    const char* configured = std::getenv(kVariable);
    if (configured != nullptr && *configured != '\0')
        return fs::path(configured) / relative;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : FindShippedResourceFrom(program.parent_path(), relative);
}

}  // namespace platform

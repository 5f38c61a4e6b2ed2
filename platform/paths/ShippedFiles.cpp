/*
 * Finds a shipped file by name, either in the one folder the environment gives or by climbing from
 * the running program's folder. Both ways pass the name through SafeName and accept only a regular
 * file.
 */
#include "platform/paths/ShippedFiles.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The folders below a program folder's ancestors that may hold the resources.
const char* const kResourceFolders[] = {"resources", "share/kovra/resources"};

bool SafeName(const fs::path& name)
{
    if (name.empty() || name.is_absolute() || name.has_root_name()) {
        return false;
    }
    // Checked part by part, so a name such as "a..b" is still allowed.
    for (const fs::path& part : name) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool IsFile(const fs::path& path)
{
    std::error_code code;  // a folder that cannot be read is one without the file
    return fs::is_regular_file(path, code);
}

}  // namespace

fs::path ShippedFileFrom(const fs::path& programFolder, const std::string& name)
{
    const fs::path relative(name);
    if (!SafeName(relative) || programFolder.empty()) {
        return {};
    }
    // From /opt/bin it tries both resource folders there, then in /opt, then in /. The exit is
    // inside the loop: the root is its own parent, so climbing on would never end.
    for (fs::path folder = programFolder;; folder = folder.parent_path()) {
        for (const char* resources : kResourceFolders) {
            const fs::path candidate = folder / resources / relative;
            if (IsFile(candidate)) {
                return candidate;
            }
        }
        if (folder == folder.root_path() || folder.parent_path() == folder) {
            return {};
        }
    }
}

fs::path ShippedFile(const std::string& name)
{
    const char* configured = std::getenv("KOVRA_RESOURCES");
    // Once the variable is set, a file missing there is not looked for elsewhere.
    if (configured != nullptr && *configured != '\0') {
        const fs::path candidate = fs::path(configured) / name;
        return SafeName(fs::path(name)) && IsFile(candidate) ? candidate : fs::path();
    }
    std::error_code code;
    const fs::path program = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::path() : ShippedFileFrom(program.parent_path(), name);
}

}  // namespace platform

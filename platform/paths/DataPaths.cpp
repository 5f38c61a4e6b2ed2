/*
 * Works out the data and configuration folders from the environment and turns stored names into
 * paths below the data root. Both folders go through one helper, and the path functions call
 * DataRoot afresh instead of keeping it. The work is on path text alone: no function checks that a
 * result exists.
 */
#include "platform/paths/DataPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char* kFolderName = "Kovra";

// The value of an environment variable, empty when unset.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::filesystem::path HomeDir()
{
    // HOME wins over the account database, which is asked only when the variable is unset or
    // empty.
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd entry {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(4096);
    // getpwuid_r also returns 0 when the user has no entry, leaving result null, so both are
    // tested. The strings lie in buffer and are copied into the returned path before it goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr
        && result->pw_dir != nullptr) {
        return result->pw_dir;
    }
    return "/";
}

// $override, else ${xdgVariable:-~/xdgDefault}/Kovra.
std::filesystem::path Folder(const char* override, const char* xdgVariable, const char* xdgDefault)
{
    // The override names the folder itself, so kFolderName is not added to it; it is added to an
    // XDG or home base.
    std::string own = Env(override);
    if (!own.empty()) {
        return own;
    }
    std::string xdg = Env(xdgVariable);
    std::filesystem::path base = xdg.empty() ? HomeDir() / xdgDefault : std::filesystem::path(xdg);
    return base / kFolderName;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool HasDriveLetter(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':';
}

}  // namespace

std::filesystem::path DataRoot()
{
    return Folder("KOVRA_HOME", "XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ConfigDir()
{
    return Folder("KOVRA_CONFIG_DIR", "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataPath(const std::string& windowsRelativeName)
{
    const std::string& name = windowsRelativeName;
    // Refused before any joining, as appending an absolute path would replace the root. A NUL
    // would cut the name short in system calls.
    if ((!name.empty() && IsSeparator(name.front())) || HasDriveLetter(name)
        || name.find('\0') != std::string::npos) {
        return {};
    }
    std::filesystem::path result = DataRoot();
    std::size_t start = 0;
    // Takes one part per turn: "a\.\b" gives "a", "." and "b", and so root/a/b. A final separator
    // yields one empty last part, which is skipped.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            return {};
        }
        if (!part.empty() && part != ".") {
            result /= part;
        }
        start = end + 1;
    }
    // Appending an empty path adds just the trailing separator that the loop dropped.
    if (!name.empty() && IsSeparator(name.back())) {
        result /= "";
    }
    return result;
}

std::string StoredUnderDataRoot(const std::filesystem::path& path)
{
    if (path.is_relative()) return path.string();
    // Both sides are normalised so that "." and ".." parts cannot hide where the path leads. With
    // root /d/Kovra, /d/Kovra/Maps gives "Maps" and /d/Other gives "../Other", which is kept
    // absolute.
    const std::filesystem::path inside = path.lexically_normal().lexically_relative(DataRoot().lexically_normal());
    const bool under = !inside.empty() && inside != "." && *inside.begin() != "..";
    return under ? inside.string() : path.string();
}

std::filesystem::path ResolvedFromDataRoot(const std::string& stored)
{
    const std::filesystem::path path = stored;
    if (stored.empty() || path.is_absolute()) return path;
    return DataRoot() / path;
}

}  // namespace platform

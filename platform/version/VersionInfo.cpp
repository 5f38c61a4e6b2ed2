#include "platform/version/VersionInfo.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

// Function-local statics: registration runs during other libraries' static
// initialisation, so the table must exist before its first use.
std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, VersionInfo>& Table()
{
    static std::map<std::string, VersionInfo> table;
    return table;
}

}  // namespace

void RegisterVersion(const VersionInfo& info)
{
    std::lock_guard<std::mutex> guard(TableLock());
    Table()[info.name] = info;
}

std::optional<VersionInfo> FindVersion(const std::string& name)
{
    std::lock_guard<std::mutex> guard(TableLock());
    auto found = Table().find(name);
    if (found == Table().end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<VersionInfo> AllVersions()
{
    std::lock_guard<std::mutex> guard(TableLock());
    std::vector<VersionInfo> all;
    for (const auto& [name, info] : Table()) {
        all.push_back(info);
    }
    return all;
}

}  // namespace platform

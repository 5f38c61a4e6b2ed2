#include "platform/files/DamagedFile.h"

#include <ctime>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kDamagedSuffix = ".damaged-";
constexpr int kMaxSameSecond = 100;

std::string LocalTimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const std::string& stamp)
{
    const std::string stem = path.string() + kDamagedSuffix + (stamp.empty() ? LocalTimeStamp() : stamp);
    std::filesystem::path aside = stem;
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        if (n > kMaxSameSecond) {
            return {};
        }
        aside = stem + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    return error ? std::filesystem::path() : aside;
}

}  // namespace platform

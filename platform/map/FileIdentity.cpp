#include "platform/map/FileIdentity.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

struct Companions {
    const char* extension;
    std::array<const char*, 5> others;  // null past the last
};

// The files a layer file is read with, by its extension (lower case).
constexpr Companions kCompanions[] = {
    {".tab", {".dat", ".map", ".id", ".ind", nullptr}},
    {".mif", {".mid", nullptr}},
    {".shp", {".dbf", ".shx", ".prj", ".cpg", nullptr}},
};

// Ticks of the file clock a change must lie behind the present.
constexpr std::int64_t kSettledTicks = 2;

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The latest change time that counts as settled: file times come from the
// coarse real-time clock, so this lies whole ticks of it in the past.
std::int64_t SettledBefore()
{
    timespec now{};
    timespec tick{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return Nanoseconds(now) - kSettledTicks * std::max<std::int64_t>(Nanoseconds(tick), 1'000'000);
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::Of(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> files{file};
    const std::string extension = LowerCase(file.extension().string());
    for (const Companions& companions : kCompanions) {
        if (extension != companions.extension) {
            continue;
        }
        for (const char* other : companions.others) {
            if (other == nullptr) {
                break;
            }
            // GDAL finds a companion in either case.
            for (const std::string& spelt : {std::string(other), UpperCase(other)}) {
                files.push_back(std::filesystem::path(file).replace_extension(spelt));
            }
        }
    }
    const std::int64_t settled = SettledBefore();
    FileIdentity identity;
    for (const auto& path : files) {
        Stamp stamp;
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) {
            stamp = {true,
                     static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size),
                     Nanoseconds(status.st_mtim),
                     Nanoseconds(status.st_ctim)};
            if (stamp.modifiedNs >= settled || stamp.changedNs >= settled) {
                return std::nullopt;
            }
        } else if (path == file) {
            return std::nullopt;
        }
        identity.m_stamps.push_back(stamp);
    }
    return identity;
}

}  // namespace platform

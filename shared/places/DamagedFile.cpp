/*
 * Renames a file that did not read to a time-stamped name beside it, logs the outcome and returns
 * the new name.
 */
#include "shared/places/DamagedFile.h"

#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <string>
#include <system_error>

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const char* caller)
{
    const std::string stamp = CClock::GetLocalDateTime().Format("%Y%m%d-%H%M%S");
    std::filesystem::path aside = path.string() + ".damaged-" + stamp;
    // The counter starts at 2: with the plain stamped name taken, the next one tried is the same
    // name ending in "-2".
    for (int n = 2; std::filesystem::exists(aside) && n < 100; ++n) {
        aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error) {
        CLog::AddToLog(CLog::Error, "%s Damaged file %s could not be moved aside: %s", caller,
                       path.string().c_str(), error.message().c_str());
        return {};
    }
    CLog::AddToLog(CLog::Error, "%s Damaged file %s moved aside as %s", caller, path.string().c_str(),
                   aside.string().c_str());
    return aside;
}

#include "shared/places/UserDataFile.h"

#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/places/WaitIndicator.h"
#include "shared/time/Clock.h"

#include <optional>
#include <string>
#include <system_error>

bool ReadUserDataFile(const std::filesystem::path& path, std::size_t maxBytes, const char* caller,
                      const std::function<bool(const std::vector<uint8_t>&)>& read)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto text = (!error && size <= maxBytes) ? platform::ReadWholeFile(path) : std::nullopt;
    if (!text) {
        CLog::AddToLog(CLog::Error, "%s Error Opening %s", caller, path.string().c_str());
        return false;
    }
    if (read(std::vector<uint8_t>(text->begin(), text->end()))) return true;
    MoveDamagedFileAside(path, caller);
    return false;
}

platform::ArchiveFileResult SaveUserDataFile(const std::filesystem::path& path,
                                             const CObject& object)
{
    CWaitIndicator wait;
    return platform::SaveArchiveToFile(path, [&object](CArchive& ar) { ar.WriteObject(&object); });
}

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const char* caller)
{
    const std::string stamp = CClock::GetLocalDateTime().Format("%Y%m%d-%H%M%S");
    std::filesystem::path aside = path.string() + ".damaged-" + stamp;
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

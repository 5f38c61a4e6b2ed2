/*
 * Loads and saves user data files and keeps a list of damaged ones set aside. A load goes from a
 * size check to the whole-file read to the caller's reader; when that refuses the bytes, the file
 * is renamed, logged and noted in the list. The list is shared under its own mutex and handed over
 * in one piece to whoever takes it.
 */
#include "shared/places/UserDataFile.h"

#include "platform/files/DamagedFile.h"
#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/places/WaitIndicator.h"
#include "shared/time/Clock.h"

#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

bool ReadUserDataFile(const std::filesystem::path& path, std::size_t maxBytes, const char* caller,
                      const std::function<bool(const std::vector<uint8_t>&)>& read)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested first so that a file over the limit is not read into memory; it means
    // nothing when error is set, hence the order of the two tests.
    const auto text = (!error && size <= maxBytes) ? platform::ReadWholeFile(path) : std::nullopt;
    if (!text) {
        // No file is what a fresh install has (nothing saved yet): a warning.
        // One that is there and cannot be read is an error.
        const bool missing = error == std::errc::no_such_file_or_directory;
        CLog::AddToLog(missing ? CLog::Warning : CLog::Error, "%s Error Opening %s", caller, path.string().c_str());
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

namespace {

std::mutex s_movedAsideLock;
std::vector<MovedAsideFile> s_movedAside;

}  // namespace

std::vector<MovedAsideFile> TakeFilesMovedAside()
{
    std::lock_guard lock(s_movedAsideLock);
    // The exchange empties the list under the lock, so an entry is handed out once.
    return std::exchange(s_movedAside, {});
}

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const char* caller)
{
    const std::filesystem::path aside =
        platform::MoveDamagedFileAside(path, CClock::GetLocalDateTime().Format("%Y%m%d-%H%M%S"));
    if (aside.empty()) {
        CLog::AddToLog(CLog::Error, "%s Damaged file %s could not be moved aside", caller, path.string().c_str());
        return {};
    }
    CLog::AddToLog(CLog::Error, "%s Damaged file %s moved aside as %s", caller, path.string().c_str(),
                   aside.string().c_str());
    // Reached only after a successful rename. NoteFileSetAside takes the list's lock itself, so it
    // must not be held here: std::mutex is not recursive.
    NoteFileSetAside(path, aside);
    return aside;
}

void NoteFileSetAside(const std::filesystem::path& file, const std::filesystem::path& aside)
{
    std::lock_guard lock(s_movedAsideLock);
    if (s_movedAside.size() < kMaxFilesSetAsideKept) s_movedAside.push_back({file, aside});
}

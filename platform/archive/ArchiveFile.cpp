#include "platform/archive/ArchiveFile.h"

#include "platform/files/WholeFile.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

ArchiveFileResult FileError(const std::string& what, const std::filesystem::path& path, int error)
{
    return {ArchiveFileResult::Status::fileError, CArchiveException::none,
            what + " " + path.string() + ": " + std::strerror(error)};
}

// Runs the caller's function, turning what it throws into a result.
ArchiveFileResult RunGuarded(const std::function<void(CArchive&)>& function, CArchive& archive)
{
    try {
        function(archive);
    } catch (const CArchiveException& e) {
        return {ArchiveFileResult::Status::archiveError, e.GetCause(), e.what()};
    } catch (const std::exception& e) {
        return {ArchiveFileResult::Status::otherError, CArchiveException::none, e.what()};
    }
    return {};
}

}  // namespace

ArchiveFileResult SaveArchiveToFile(const std::filesystem::path& path,
                                    const std::function<void(CArchive&)>& write)
{
    CArchive archive;
    if (ArchiveFileResult result = RunGuarded(write, archive); !result)
        return result;
    const std::vector<uint8_t>& bytes = archive.GetBytes();
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return FileError("Error writing", path, errno);
    return {};
}

ArchiveFileResult LoadArchiveFromFile(const std::filesystem::path& path,
                                      const std::function<void(CArchive&)>& read)
{
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content)
        return FileError("Error reading", path, errno);

    CArchive archive(std::vector<uint8_t>(content->begin(), content->end()));
    return RunGuarded(read, archive);
}

}  // namespace platform

#include "platform/archive/ArchiveFile.h"

#include "platform/files/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

ArchiveFileResult FileError(const std::string& what, const std::filesystem::path& path, int error)
{
    ArchiveFileResult result {ArchiveFileResult::Status::fileError, CArchiveException::none,
                              what + " " + path.string() + ": " + std::strerror(error)};
    result.systemError = error;
    return result;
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
    ArchiveFileResult result = RunGuarded(read, archive);
    if (!result) {
        result.fileSize = content->size();
    }
    return result;
}

std::string DescribeLoadFailure(const ArchiveFileResult& result)
{
    switch (result.status) {
    case ArchiveFileResult::Status::ok:
        return {};
    case ArchiveFileResult::Status::fileError:
        return "It cannot be read: " + std::generic_category().message(result.systemError) + ".";
    case ArchiveFileResult::Status::archiveError:
        if (result.cause == CArchiveException::endOfFile)
            return "It is truncated: its " + std::to_string(result.fileSize) +
                   " bytes end before the data it holds does.";
        break;
    case ArchiveFileResult::Status::otherError:
        break;
    }
    return "It is damaged: " + result.message + " (the file holds " + std::to_string(result.fileSize) + " bytes).";
}

}  // namespace platform

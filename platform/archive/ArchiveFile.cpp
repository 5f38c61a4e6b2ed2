/*
 * Saves an archive to a file and loads one back, turning failures into an ArchiveFileResult.
 * Saving runs the caller's function on an in-memory archive and goes on to the file only if that
 * succeeded; loading reads the file first, then runs the caller's function over its bytes. Both
 * run that function through RunGuarded, which catches std::exception and what derives from it;
 * anything else thrown passes through. The Describe functions later build a sentence from the
 * result alone.
 */
#include "platform/archive/ArchiveFile.h"

#include "platform/files/WholeFile.h"

#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The reason is stored twice: inside message, with the action and path, and bare in reason, from
// which the Describe functions build their own sentences.
ArchiveFileResult FileError(const std::string& what, const std::filesystem::path& path, const std::string& reason,
                            int error)
{
    ArchiveFileResult result {ArchiveFileResult::Status::fileError, CArchiveException::none,
                              what + " " + path.string() + ": " + reason};
    result.systemError = error;
    result.reason = reason;
    return result;
}

// Where a loading archive stood when the caller's function gave up.
std::optional<std::uint64_t> ReadPosition(const CArchive& archive)
{
    if (archive.IsStoring())
        return std::nullopt;
    return archive.GetReadPosition();
}

// Runs the caller's function, turning what it throws into a result. An
// exception that does not say where it arose (one the caller's own code
// raised) is placed where the archive stood.
ArchiveFileResult RunGuarded(const std::function<void(CArchive&)>& function, CArchive& archive)
{
    // CArchiveException derives from std::exception, so its handler must come first; otherwise its
    // cause and offset would be lost.
    try {
        function(archive);
    } catch (const CArchiveException& e) {
        ArchiveFileResult result {ArchiveFileResult::Status::archiveError, e.GetCause(), e.what()};
        result.offset = e.GetOffset() ? e.GetOffset() : ReadPosition(archive);
        return result;
    } catch (const std::exception& e) {
        ArchiveFileResult result {ArchiveFileResult::Status::otherError, CArchiveException::none, e.what()};
        result.offset = ReadPosition(archive);
        return result;
    }
    return {};
}

// The leading space belongs to the result, so a sentence reads correctly with or without an
// offset: 12 with "at" gives " at byte 12", no offset gives an empty string.
std::string AtOffset(const ArchiveFileResult& result, const char* preposition)
{
    return result.offset ? std::string(" ") + preposition + " byte " + std::to_string(*result.offset) : std::string();
}

}  // namespace

ArchiveFileResult SaveArchiveToFile(const std::filesystem::path& path,
                                    const std::function<void(CArchive&)>& write)
{
    CArchive archive;
    // A failure here returns before the path is used, so a file already there stays as it was.
    if (ArchiveFileResult result = RunGuarded(write, archive); !result)
        return result;
    const std::vector<uint8_t>& bytes = archive.GetBytes();
    // The view borrows the archive's own buffer, so the archive must stay alive and unchanged
    // during this call.
    const FileWrite written =
        ReplaceFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written)
        return FileError("Error writing", path, written.reason, written.error);
    return {};
}

ArchiveFileResult LoadArchiveFromFile(const std::filesystem::path& path,
                                      const std::function<void(CArchive&)>& read, std::size_t maxBytes)
{
    std::vector<uint8_t> content;
    if (const WholeFileRead file = ReadRegularFile(path, content, maxBytes); !file)
        return FileError("Error reading", path, file.reason, file.error);

    // Taken before the move below, after which content no longer reliably holds the bytes.
    const std::size_t size = content.size();
    CArchive archive(std::move(content));
    ArchiveFileResult result = RunGuarded(
        [&read](CArchive& ar) {
            // The check for leftover bytes runs inside the guard, so its exception becomes an
            // archiveError too. If read stops at 90 of 100 bytes, the offset is 90 and the message
            // counts 10 bytes.
            read(ar);
            RequireReadToEnd(ar);
        },
        archive);
    if (!result) {
        result.fileSize = size;
    }
    return result;
}

std::string DescribeLoadFailure(const ArchiveFileResult& result)
{
    switch (result.status) {
    case ArchiveFileResult::Status::ok:
        return {};
    case ArchiveFileResult::Status::fileError:
        return "It cannot be read: " +
               (result.reason.empty() ? std::generic_category().message(result.systemError) : result.reason) + ".";
    case ArchiveFileResult::Status::archiveError:
        // A 100-byte file whose last 8-byte value starts at 96 is reported as truncated, with the
        // item at byte 96 running past the end.
        if (result.cause == CArchiveException::endOfFile)
            return "It is truncated: its " + std::to_string(result.fileSize) +
                   " bytes end before the data it holds does (the item" + AtOffset(result, "at") +
                   " runs past the end).";
        return "It is damaged" + AtOffset(result, "at") + ": " + result.message + " (the file holds " +
               std::to_string(result.fileSize) + " bytes).";
    case ArchiveFileResult::Status::otherError:
        break;
    }
    // The reader refused a value it had read: the damage ends where it stood.
    return "It is damaged" + AtOffset(result, "before") + ": " + result.message + " (the file holds " +
           std::to_string(result.fileSize) + " bytes).";
}

std::string DescribeSaveFailure(const ArchiveFileResult& result)
{
    if (result.ok())
        return {};
    if (result.status == ArchiveFileResult::Status::fileError)
        return "It cannot be written: " + result.reason + ".";
    return "Its content could not be made: " + result.message + ".";
}

}  // namespace platform

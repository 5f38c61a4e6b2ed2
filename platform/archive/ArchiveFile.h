// Saves an archive to a file and loads one from a file.
//
// Saving builds the whole archive in memory first, then writes it to a new
// temporary file in the target's folder, flushes it to disk and renames it
// over the target: a failure or a crash at any point leaves either the old
// file or the complete new one, never a half-written file.
//
// Loading reads the whole file into memory and hands a loading archive over
// it to the caller's function; bytes the function leaves unread are damage. Errors never escape as exceptions: a file
// that cannot be read or written, and a CArchiveException or other standard
// exception raised by the caller's function, come back in the result.
#pragma once

#include "platform/archive/Archive.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct ArchiveFileResult {
    enum class Status {
        ok,
        fileError,     // the file could not be opened, read or written
        archiveError,  // the caller's function raised a CArchiveException
        otherError,    // the caller's function raised another std::exception
    };

    Status status = Status::ok;
    CArchiveException::Cause cause = CArchiveException::none;  // of an archiveError
    std::string message;                                       // empty when ok
    int systemError = 0;        // errno of a fileError
    std::string reason {};      // of a fileError: the system's reason, or what the path is instead of a file
    std::uint64_t fileSize = 0; // loading: the bytes the file holds
    // Loading, an archiveError or otherError: where the item that did not
    // read starts, or, for an error the reader raised itself, where reading
    // stood when it gave up.
    std::optional<std::uint64_t> offset {};

    bool ok() const { return status == Status::ok; }
    explicit operator bool() const { return ok(); }
};

ArchiveFileResult SaveArchiveToFile(const std::filesystem::path& path,
                                    const std::function<void(CArchive&)>& write);

// More than any archive file the program writes; a larger one is refused
// before it is read.
inline constexpr std::size_t kMaxArchiveFileBytes = std::size_t {256} << 20;

// Reads the whole file (a regular file of at most maxBytes) and hands it
// to `read`. The writer of every such file writes nothing after its last
// item, so bytes left once `read` returns make the file damaged.
ArchiveFileResult LoadArchiveFromFile(const std::filesystem::path& path,
                                      const std::function<void(CArchive&)>& read,
                                      std::size_t maxBytes = kMaxArchiveFileBytes);

// Why a load failed, in a sentence for the user: the file cannot be read
// (and why), it is truncated (where reading stopped), or it is damaged (how,
// and at which byte).
std::string DescribeLoadFailure(const ArchiveFileResult& result);

// Why a save failed, in a sentence for the user: the file cannot be
// written (the step and the system's reason), or its content could not be
// made.
std::string DescribeSaveFailure(const ArchiveFileResult& result);

}  // namespace platform

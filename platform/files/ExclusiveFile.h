// A file held exclusively by one opener at a time, across processes and
// across threads of one process.
//
// The Windows program opened shared data files with "deny read/write" and
// retried a set number of times while another opener held them. Here each
// open is its own open file description locked with flock(LOCK_EX|LOCK_NB),
// so a second open of the same file (from this process or another) fails
// until the first is closed.
//
// Invariants:
// - Open succeeds only with the lock held; on any failure nothing stays open.
// - CreateAlways empties the file only after the lock is taken, so it never
//   truncates a file someone else holds.
// - Every operation reports its result: a write is a success only when every
//   byte was written; Read fills until the count or the end of the file.
// - The destructor closes (and so unlocks) the file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class ExclusiveFile {
public:
    enum class Access { Read, ReadWrite };
    enum class Disposition {
        OpenExisting,  // fails when the file is missing
        OpenOrCreate,  // keeps the content of an existing file
        CreateAlways,  // creates or empties the file (needs ReadWrite)
    };
    enum class OpenResult { Opened, NotFound, Locked, Failed };
    enum class Origin { Begin, Current, End };

    ExclusiveFile() = default;
    ~ExclusiveFile();
    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Opens and locks the file. While another opener holds the lock, tries
    // again up to `retries` more times, sleeping `interval` before each.
    // An already open file is closed first.
    OpenResult Open(const std::filesystem::path& path, Access access, Disposition disposition, int retries = 0,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(0));

    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to `count` bytes, fewer only at the end of the file; nullopt
    // on a read error.
    std::optional<std::size_t> Read(void* buffer, std::size_t count);
    // Writes all `count` bytes or reports false.
    bool Write(const void* buffer, std::size_t count);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

    // Moves the file position; gives the new position from the beginning.
    std::optional<std::uint64_t> Seek(std::int64_t offset, Origin origin = Origin::Begin);
    std::optional<std::uint64_t> Position() { return Seek(0, Origin::Current); }
    std::optional<std::uint64_t> Size() const;
    bool Truncate(std::uint64_t length);
    // Flushes the content to the disk (fsync).
    bool Sync();
    // Closes and unlocks; false when the close reported an error. Closing a
    // file that is not open is a success.
    bool Close();

private:
    int m_fd = -1;
};

}  // namespace platform

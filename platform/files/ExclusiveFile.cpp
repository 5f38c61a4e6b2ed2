/*
 * Wraps one file descriptor that is stored only while its lock is held, so a non-negative m_fd
 * means both open and locked. Open gets the descriptor, tries the lock, sleeping between tries
 * while another opener has it, and only then stores it and empties the file if asked. Reads,
 * writes and seeks share the descriptor's single file position, and each operation on a closed
 * object fails without a system call, except Close, which succeeds.
 */
#include "platform/files/ExclusiveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

int OpenFlags(ExclusiveFile::Access access, ExclusiveFile::Disposition disposition)
{
    int flags = O_CLOEXEC | (access == ExclusiveFile::Access::Read ? O_RDONLY : O_RDWR);
    // O_TRUNC is left out on purpose: it would empty the file at open, before the lock is held.
    // Open truncates CreateAlways files afterwards.
    if (disposition != ExclusiveFile::Disposition::OpenExisting) {
        flags |= O_CREAT;
    }
    return flags;
}

// Takes the lock without blocking; false when another opener holds it or on error.
bool TryLock(int fd, bool& heldByOther)
{
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // Tells contention, which Open retries, from a real error, which it reports at once.
    heldByOther = rc != 0 && errno == EWOULDBLOCK;
    return rc == 0;
}

}  // namespace

ExclusiveFile::~ExclusiveFile()
{
    Close();
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept
{
    // Without this check a self-move would close the file it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ExclusiveFile::OpenResult ExclusiveFile::Open(const std::filesystem::path& path, Access access,
                                              Disposition disposition, int retries,
                                              std::chrono::milliseconds interval)
{
    Close();
    int fd = ::open(path.c_str(), OpenFlags(access, disposition), kNewFileMode);
    if (fd < 0) {
        // ENOENT can also mean a missing folder in the path, so NotFound is possible even when
        // creating.
        return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
    }
    for (int attempt = 0;; ++attempt) {
        bool heldByOther = false;
        if (TryLock(fd, heldByOther)) {
            break;
        }
        // With retries = 2, attempts 0 and 1 sleep and attempt 2 gives up: three tries, two
        // sleeps.
        if (!heldByOther || attempt >= retries) {
            ::close(fd);
            return heldByOther ? OpenResult::Locked : OpenResult::Failed;
        }
        std::this_thread::sleep_for(interval);
    }
    // Stored before truncating because Truncate and Close work on m_fd.
    m_fd = fd;
    if (disposition == Disposition::CreateAlways && !Truncate(0)) {
        Close();
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

std::optional<std::size_t> ExclusiveFile::Read(void* buffer, std::size_t count)
{
    if (m_fd < 0) {
        return std::nullopt;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool ExclusiveFile::Write(const void* buffer, std::size_t count)
{
    if (m_fd < 0) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // A short write goes on where it stopped: if 4 of 10 bytes are taken, the next call offers
        // 6 from offset 4. After a failure, earlier bytes may already be in the file.
        ssize_t n = ::write(m_fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::uint64_t> ExclusiveFile::Seek(std::int64_t offset, Origin origin)
{
    if (m_fd < 0) {
        return std::nullopt;
    }
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(position);
}

std::optional<std::uint64_t> ExclusiveFile::Size() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool ExclusiveFile::Truncate(std::uint64_t length)
{
    if (m_fd < 0) {
        return false;
    }
    int rc;
    do {
        // The file position does not move, so after shrinking, seek before writing or a gap of
        // zeros appears.
        rc = ::ftruncate(m_fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool ExclusiveFile::Sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool ExclusiveFile::Close()
{
    if (m_fd < 0) {
        return true;
    }
    // Cleared first, so the destructor cannot close a number the system has since reused.
    int fd = std::exchange(m_fd, -1);
    // The descriptor is released even when close reports an error; never retry it.
    return ::close(fd) == 0;
}

}  // namespace platform

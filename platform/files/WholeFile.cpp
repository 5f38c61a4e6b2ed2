#include "platform/files/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kTemporaryNameStem = 100;  // keeps temporary names short enough for long file names
constexpr std::size_t kReadChunk = 16 * 1024;

// A temporary file beside `path`, created exclusively; -1 on failure.
int CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = "." + path.filename().string().substr(0, kTemporaryNameStem) + "."
                           + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        temporary = path.parent_path() / name;
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Gives the temporary file the permissions of the file it replaces.
bool KeepMode(const std::filesystem::path& path, int fd)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        return errno == ENOENT;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode)
{
    if (path.filename().empty()) {
        return false;
    }
    std::filesystem::path temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        return false;
    }
    // The mode is set before any content is written, so content meant for a
    // narrower mode is never readable by others.
    const bool modeSet = mode ? ::fchmod(fd, static_cast<mode_t>(*mode) & 07777) == 0 : KeepMode(path, fd);
    bool written = modeSet && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(path.parent_path());
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char chunk[kReadChunk];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace platform

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kTemporaryNameStem = 100;  // keeps temporary names short enough for long file names
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kWriteProbeBytes = 4096;  // a block: needs room on the disk

// Temporary files of `path` are named "." + its name (cut) + "." + the pid of
// the writing process + "." + a counter + ".tmp", so that a later process can
// tell whose they are.
std::string TemporaryPrefix(const std::filesystem::path& path)
{
    return "." + path.filename().string().substr(0, kTemporaryNameStem) + ".";
}

// The pid in a temporary file name of `prefix`; 0 when the name is none.
pid_t PidOfTemporary(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || !name.ends_with(kTemporarySuffix)) {
        return 0;
    }
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    const std::size_t dot = middle.find('.');
    const auto allDigits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
    };
    if (dot == std::string::npos || !allDigits(middle.substr(0, dot)) || !allDigits(middle.substr(dot + 1))) {
        return 0;
    }
    const unsigned long pid = std::stoul(middle.substr(0, dot));
    return pid > 0 && pid <= 0x7FFFFFFFul ? static_cast<pid_t>(pid) : 0;
}

bool ProcessRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Sweeps the stale temporaries of `path` the first time this process reads
// or writes it: later ones can only come from processes that die after that,
// which the next process to start sweeps in turn.
void SweepOnFirstUse(const std::filesystem::path& path)
{
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        std::lock_guard guard(lock);
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!swept.insert((error ? path : absolute).lexically_normal().string()).second) {
            return;
        }
    }
    RemoveStaleTemporaryFiles(path);
}

// A temporary file beside `path`, created exclusively; -1 on failure.
int CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = TemporaryPathFor(path);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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

// The step that failed with the system's reason, read from errno at once.
FileWrite Failure(const std::string& step)
{
    const int error = errno != 0 ? errno : EIO;
    return {false, step + ": " + std::generic_category().message(error), error};
}

std::string FolderOf(const std::filesystem::path& path)
{
    return path.parent_path().empty() ? std::string(".") : path.parent_path().string();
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

// Puts the written temporary file under the file's name. Without a flush, a
// regular file already there swaps names with it (then the temporary name,
// holding the former file, is removed): the file system is then not asked
// to write the new data out before the rename, as it is when a rename
// replaces a file. Where swapping is not supported, or anything but a
// regular file is in the way, a plain rename does it (and refuses a folder).
bool PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, Flush flush)
{
    struct stat existing {};
    if (flush == Flush::None && ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

namespace {
std::atomic<int> g_injectedWriteError {0};
}  // namespace

void InjectWriteError(int error)
{
    g_injectedWriteError.store(error, std::memory_order_relaxed);
}

bool WriteAll(int fd, std::string_view bytes)
{
    if (const int injected = g_injectedWriteError.load(std::memory_order_relaxed); injected != 0) {
        errno = injected;
        return false;
    }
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

FileWrite ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::optional<std::filesystem::perms> mode, Flush flush)
{
    if (path.filename().empty()) {
        return {false, "the path names no file"};
    }
    SweepOnFirstUse(path);
    std::filesystem::path temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        return Failure("no new file can be made in " + FolderOf(path));
    }
    // The mode is set before any content is written, so content meant for a
    // narrower mode is never readable by others.
    FileWrite failed {true, {}};
    if (!(mode ? ::fchmod(fd, static_cast<mode_t>(*mode) & 07777) == 0 : KeepMode(path, fd))) {
        failed = Failure("its permissions cannot be set");
    } else if (!WriteAll(fd, bytes)) {
        failed = Failure("it cannot be written");
    } else if (flush == Flush::ToDisk && ::fsync(fd) != 0) {
        failed = Failure("it cannot be flushed to the disk");
    }
    if (::close(fd) != 0 && failed) {
        failed = Failure("it cannot be closed");
    }
    if (failed && !PutInPlace(temporary, path, flush)) {
        failed = Failure("it cannot replace the former file");
    }
    if (!failed) {
        ::unlink(temporary.c_str());
        return failed;
    }
    if (flush == Flush::ToDisk && !SyncFolder(path.parent_path())) {
        return Failure("its folder cannot be flushed to the disk");
    }
    return {true, {}};
}

bool FileWrite::OutOfSpace() const
{
    return !written && (error == ENOSPC || error == EDQUOT);
}

FileWrite TryWritingIn(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = TemporaryPathFor(folder / ".write-test");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return Failure("no new file can be made in " + folder.string());
    }
    FileWrite result {true, {}};
    if (!WriteAll(fd, std::string(kWriteProbeBytes, '\0')) || ::fsync(fd) != 0) {
        result = Failure("no file can be written in " + folder.string());
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return result;
}

std::optional<std::string> WhyFolderIsNotWritable(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = TemporaryPathFor(folder / ".write-test");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return Failure("no new file can be made in " + folder.string()).reason;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode, Flush flush)
{
    return ReplaceFileAtomically(path, bytes, mode, flush).written;
}

namespace {

// Reads from fd's position to its end, at most maxBytes; nullopt on a read error.
std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes)
{
    std::string content;
    char chunk[kReadChunk];
    while (content.size() < maxBytes) {
        ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - content.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    return content;
}

// What a path that is not a regular file is, in words for the user.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// "it is a named pipe (FIFO), not a file", naming where a link leads.
std::string NotARegularFile(const std::filesystem::path& path, mode_t mode)
{
    std::error_code error;
    const bool link = std::filesystem::is_symlink(path, error);
    const std::filesystem::path target = link ? std::filesystem::canonical(path, error) : std::filesystem::path();
    const std::string kind = KindOf(mode);
    if (link && !error) return "it is a link to " + target.string() + ", which is " + kind + ", not a file";
    return "it is " + kind + ", not a file";
}

WholeFileRead Refused(std::string reason, int error)
{
    WholeFileRead result;
    result.reason = std::move(reason);
    result.error = error;
    return result;
}

WholeFileRead SystemRefused(int error)
{
    return Refused(std::generic_category().message(error), error);
}

// Fills `into` with fd's content, at most maxBytes; the size the file
// gave is read straight into the buffer, so a large file takes its size in
// memory once.
template <class Buffer>
bool ReadInto(int fd, Buffer& into, std::size_t expected, std::size_t maxBytes, bool& tooLarge)
{
    into.clear();
    into.resize(std::min(expected, maxBytes) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == into.size()) {
            if (done > maxBytes) {
                tooLarge = true;
                return false;
            }
            into.resize(std::min(into.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    into.resize(done);
    return true;
}

template <class Buffer>
WholeFileRead ReadRegular(const std::filesystem::path& path, Buffer& into, std::size_t maxBytes)
{
    SweepOnFirstUse(path);
    into.clear();
    // Not blocking: opening a named pipe for reading would otherwise wait
    // for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return SystemRefused(errno);
    }
    WholeFileRead result;
    struct stat status {};
    bool tooLarge = false;
    if (::fstat(fd, &status) != 0) {
        result = SystemRefused(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result = Refused(NotARegularFile(path, status.st_mode), EINVAL);
    } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        tooLarge = true;
    } else if (!ReadInto(fd, into, static_cast<std::size_t>(status.st_size), maxBytes, tooLarge) && !tooLarge) {
        result = SystemRefused(errno != 0 ? errno : EIO);
    } else if (!tooLarge) {
        result.read = true;
    }
    if (tooLarge) {
        const auto size = static_cast<std::uintmax_t>(status.st_size);
        result = Refused("it holds " + std::to_string(std::max<std::uintmax_t>(size, maxBytes + 1)) +
                             " bytes, more than any such file does (at most " + std::to_string(maxBytes) + ")",
                         EFBIG);
    }
    ::close(fd);
    if (!result) into.clear();
    return result;
}

}  // namespace

WholeFileRead ReadRegularFile(const std::filesystem::path& path, std::string& into, std::size_t maxBytes)
{
    return ReadRegular(path, into, maxBytes);
}

WholeFileRead ReadRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& into,
                              std::size_t maxBytes)
{
    return ReadRegular(path, into, maxBytes);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::string content;
    const WholeFileRead read = ReadRegularFile(path, content, maxBytes);
    if (!read) {
        errno = read.error;
        return std::nullopt;
    }
    return content;
}

std::optional<FileTail> ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes)
{
    SweepOnFirstUse(path);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<FileTail> tail;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::uintmax_t>(status.st_size);
        const off_t start = size > maxBytes ? static_cast<off_t>(size - maxBytes) : 0;
        if (::lseek(fd, start, SEEK_SET) == start) {
            if (std::optional<std::string> bytes = ReadToEnd(fd, maxBytes)) {
                tail = FileTail {std::move(*bytes), start == 0};
            }
        }
    }
    ::close(fd);
    return tail;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path)
{
    static std::atomic<unsigned> counter {0};
    return path.parent_path() / (TemporaryPrefix(path) + std::to_string(::getpid()) + "." + std::to_string(counter++)
                                 + std::string(kTemporarySuffix));
}

std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& path)
{
    const std::string prefix = TemporaryPrefix(path);
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    std::size_t removed = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t pid = PidOfTemporary(it->path().filename().string(), prefix);
        std::error_code ignored;
        if (pid != 0 && !ProcessRuns(pid) && std::filesystem::remove(it->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace platform

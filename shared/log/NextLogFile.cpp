#include "shared/log/NextLogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace log_file {

namespace {

constexpr std::size_t kCopyChunk = 16 * 1024;
constexpr int kNextFileNameAttempts = 100;

// Appends bytes [from, to) of source to target; false on a read or write error.
bool CopyRange(int source, off_t from, off_t to, int target)
{
    char chunk[kCopyChunk];
    while (from < to) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(sizeof chunk), to - from));
        const ssize_t n = ::pread(source, chunk, wanted, from);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || !platform::WriteAll(target, std::string_view(chunk, static_cast<std::size_t>(n)))) {
            return false;
        }
        from += n;
    }
    return true;
}

// Writes bytes [from, to) of source over the start of target, which is
// then cut to that length: a next file that held a replaced log is reused
// without its blocks being freed and taken again.
bool OverwriteWith(int source, off_t from, off_t to, int target)
{
    const int flags = ::fcntl(target, F_GETFL);
    if (flags < 0 || ::fcntl(target, F_SETFL, flags & ~O_APPEND) != 0) {
        return false;
    }
    char chunk[kCopyChunk];
    off_t at = 0;
    bool written = true;
    while (written && from + at < to) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(sizeof chunk), to - from - at));
        const ssize_t n = ::pread(source, chunk, wanted, from + at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        for (ssize_t done = 0; written && done < n;) {
            const ssize_t put = ::pwrite(target, chunk + done, static_cast<std::size_t>(n - done), at + done);
            written = put > 0 || (put < 0 && errno == EINTR);
            done += std::max<ssize_t>(put, 0);
        }
        at += std::max<ssize_t>(n, 0);
    }
    written = written && ::ftruncate(target, to - from) == 0;
    return ::fcntl(target, F_SETFL, flags) == 0 && written;
}

}  // namespace

bool ReadRange(int source, off_t from, off_t to, std::string& text)
{
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(to - from));
    std::size_t done = 0;
    while (from + static_cast<off_t>(done) < to) {
        const ssize_t n = ::pread(source, text.data() + start + done, text.size() - start - done,
                                  from + static_cast<off_t>(done));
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

int CreateNextFile(const std::string& logName, std::string& path)
{
    for (int attempt = 0; attempt < kNextFileNameAttempts; ++attempt) {
        path = platform::TemporaryPathFor(logName).string();
        const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, kLogFileMode);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    path.clear();
    return -1;
}

void CloseAndRemove(int& fd, std::string& path)
{
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
    if (fd >= 0) {
        ::close(fd);
    }
    fd = -1;
    path.clear();
}

// Puts `next` under the log's name at once, the old log going under the
// next file's name (true) or away (false, where the file system cannot
// exchange two names); nullopt when neither worked. An exchange replaces no
// file: a rename over one makes the file system write the new file's data
// out first (ext4), which costs a hundred times an append.
std::optional<bool> PutInPlace(const std::string& next, const std::string& log)
{
    if (::renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, log.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    if (::rename(next.c_str(), log.c_str()) == 0) {
        return false;
    }
    return std::nullopt;
}

NextFile::~NextFile()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_work.notify_one();
    if (m_writer.joinable()) {
        m_writer.join();
    }
    DropLocked();
    for (int fd : m_toClose) ::close(fd);
}

void NextFile::Follow(const std::string& logName, int source, off_t from, off_t end)
{
    {
        std::unique_lock lock(m_lock);
        m_idle.wait(lock, [this] { return !m_busy; });
        CloseSource();
        if (m_fd >= 0 && logName != m_logName) {
            CloseAndRemove(m_fd, m_path);
        }
        m_logName = logName;
        m_failed = false;
        if (m_fd < 0) {
            m_fd = CreateNextFile(logName, m_path);
            struct stat made {};
            m_failed = m_fd < 0 || ::fstat(m_fd, &made) != 0;
            m_identity = {made.st_dev, made.st_ino};
            m_stale = false;
        } else {
            m_stale = true;
        }
        m_source = source;
        m_copiedTo = from;
        m_wanted = end;
        StartWriter();
    }
    m_work.notify_one();
}

std::optional<NextFile::Taken> NextFile::Take()
{
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return !m_busy; });
    if (m_source < 0 || m_failed || m_fd < 0) {
        return std::nullopt;
    }
    Taken taken {m_fd, m_path, m_identity, m_copiedTo, m_stale};
    m_fd = -1;
    m_path.clear();
    CloseSource();
    return taken;
}

void NextFile::Keep(int fd, std::string path, std::pair<dev_t, ino_t> identity)
{
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return !m_busy; });
    CloseAndRemove(m_fd, m_path);
    m_fd = fd;
    m_path = std::move(path);
    m_identity = identity;
    m_stale = true;
}

void NextFile::Dispose(int fd)
{
    {
        std::lock_guard guard(m_lock);
        m_toClose.push_back(fd);
        StartWriter();
    }
    m_work.notify_one();
}

void NextFile::Drop()
{
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return !m_busy; });
    DropLocked();
}

void NextFile::StartWriter()
{
    if (m_writer.joinable()) {
        return;
    }
    try {
        m_writer = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the next file is not kept (each drop then
        // rewrites the whole log) and what was to be closed is closed here.
        m_failed = true;
        for (int fd : m_toClose) ::close(fd);
        m_toClose.clear();
    }
}

void NextFile::DropLocked()
{
    CloseSource();
    CloseAndRemove(m_fd, m_path);
    m_failed = false;
    m_stale = false;
}

bool NextFile::HasWork() const
{
    return !m_toClose.empty() || (m_source >= 0 && m_fd >= 0 && !m_failed && (m_stale || m_wanted > m_copiedTo));
}

void NextFile::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || HasWork(); });
        if (m_stop) {
            return;
        }
        m_busy = true;
        const std::vector<int> toClose = std::move(m_toClose);
        m_toClose.clear();
        const bool copy = m_source >= 0 && m_fd >= 0 && !m_failed;
        const bool empty = copy && m_stale;
        const int source = m_source;
        const int fd = m_fd;
        const off_t from = m_copiedTo;
        const off_t to = m_wanted;
        lock.unlock();
        for (int closed : toClose) ::close(closed);
        const bool copied = !copy || (empty ? OverwriteWith(source, from, to, fd) : CopyRange(source, from, to, fd));
        lock.lock();
        m_busy = false;
        if (copy) {
            if (copied) {
                m_stale = false;
                m_copiedTo = to;
            } else {
                m_failed = true;
            }
        }
        m_idle.notify_all();
    }
}

}  // namespace log_file

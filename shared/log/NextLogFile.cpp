#include "shared/log/NextLogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace log_file {

namespace {

constexpr int kNextFileNameAttempts = 100;

// Writes through `fd` go where its offset is (false) or to the file's end
// (true). The log sets no other flag that F_SETFL changes.
bool SetAppending(int fd, bool appending)
{
    return ::fcntl(fd, F_SETFL, appending ? O_APPEND : 0) == 0;
}

// A fresh temporary file beside the log, open to read and write; -1 (and
// no path) on failure.
int CreateNextFile(const std::string& logName, std::string& path)
{
    for (int attempt = 0; attempt < kNextFileNameAttempts; ++attempt) {
        path = platform::TemporaryPathFor(logName).string();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kLogFileMode);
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

// Puts `next` under the log's name at once, the old log going under the
// next file's name (true) or away (false, where the file system cannot
// exchange two names); nullopt when neither worked. An exchange replaces
// no file: a rename over one makes the file system write the new file's
// data out first (ext4), which costs a hundred times an append.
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

bool NextFile::Ready(const std::string& logName)
{
    if (m_fd >= 0 && logName == m_logName) {
        return true;
    }
    Remove();
    m_fd = CreateNextFile(logName, m_path);
    if (m_fd < 0) {
        return false;
    }
    m_logName = logName;
    return true;
}

bool NextFile::WriteOver(std::string_view text)
{
    m_written = 0;
    if (!SetAppending(m_fd, false) || ::lseek(m_fd, 0, SEEK_SET) != 0 || !platform::WriteAll(m_fd, text)) {
        return false;
    }
    m_written = static_cast<off_t>(text.size());
    return true;
}

bool NextFile::Cut()
{
    // Cutting costs the file system more than the write: only a file that
    // held more than was written is cut.
    struct stat now {};
    return ::fstat(m_fd, &now) == 0 && (now.st_size <= m_written || ::ftruncate(m_fd, m_written) == 0)
           && SetAppending(m_fd, true);
}

int NextFile::TakePlaceOf(int logFd)
{
    const std::optional<bool> exchanged = PutInPlace(m_path, m_logName);
    if (!exchanged) {
        return -1;
    }
    const int placed = m_fd;
    if (*exchanged) {
        m_fd = logFd;  // the replaced log, now under this file's name
    } else {
        // The old log is gone from the folder: the next drop makes a file afresh.
        ::close(logFd);
        m_fd = -1;
        m_path.clear();
        m_logName.clear();
    }
    return placed;
}

void NextFile::Remove()
{
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
    m_logName.clear();
}

}  // namespace log_file

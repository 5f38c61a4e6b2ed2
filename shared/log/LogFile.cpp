#include "shared/log/LogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using SwapStep = CLogFile::SwapStep;

// Bytes read of a log: a full log of the longest lines. Anything before
// them is more than the cap keeps anyway.
constexpr std::size_t kMaxReadBytes = CLogFile::kMaxLines * CLogFile::kMaxLineBytes;
// The lines a drop keeps.
constexpr std::size_t kKeptLines = CLogFile::kMaxLines - CLogFile::kDroppedWhenFull;
// How long the open file is taken to be the one under the log's name before
// that is looked at again: a line costs then one append.
constexpr std::chrono::milliseconds kIdentityCheckInterval {100};
constexpr std::size_t kCopyChunk = 16 * 1024;
constexpr mode_t kLogFileMode = 0644;
constexpr int kNextFileNameAttempts = 100;

// Appends bytes [from, to) of source to text; false on a read error.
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

// A fresh temporary file beside the log, open to read and append; -1 on failure.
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

// The next file and the thread that keeps it up to date. The log's thread
// says where the kept lines begin and how far the log has grown (Follow);
// the writer copies into the next file on its own thread, over the old
// lines of a replaced log;
// the swap takes the file over (Take) and hands back the log it replaced,
// now under the next file's name, as the next file to be (Keep): the two
// files take turns, so that no file is made or removed per swap. Every
// change of a folder (making, removing the next file) is made on the log's
// thread, under its lock; the writer only writes into open files and
// closes them. Follow, Take, Keep and Drop wait for a copy in progress, so
// that the writer's descriptors never change under it.
class NextFile {
public:
    ~NextFile()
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

    // The next file is to hold the log's bytes from `from` on, read through
    // `source` (the log's own descriptor, lent until the next Take or Drop:
    // the log closes it only after those). Copies up to `end` on the
    // writer's thread. The file is made here when there is none.
    void Follow(const std::string& logName, int source, off_t from, off_t end)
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

    struct Taken {
        int fd = -1;
        std::string path;
        std::pair<dev_t, ino_t> identity;  // of the file
        off_t copiedTo = 0;  // the log's bytes before this are in it
        bool stale = false;  // it still holds an earlier log: to be emptied first
    };

    // The next file as far as it was copied, now the caller's; nullopt when
    // none follows the log or it could not be kept.
    std::optional<Taken> Take()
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

    // The file under `path` (the log a swap replaced) is the next file now.
    void Keep(int fd, std::string path, std::pair<dev_t, ino_t> identity)
    {
        std::unique_lock lock(m_lock);
        m_idle.wait(lock, [this] { return !m_busy; });
        CloseAndRemove(m_fd, m_path);
        m_fd = fd;
        m_path = std::move(path);
        m_identity = identity;
        m_stale = true;
    }

    // A file to close on the writer's thread (a log a swap removed): freeing
    // a file's blocks costs more than a line.
    void Dispose(int fd)
    {
        {
            std::lock_guard guard(m_lock);
            m_toClose.push_back(fd);
            StartWriter();
        }
        m_work.notify_one();
    }

    // Nothing follows the log any more and the next file is removed.
    void Drop()
    {
        std::unique_lock lock(m_lock);
        m_idle.wait(lock, [this] { return !m_busy; });
        DropLocked();
    }

private:
    void StartWriter()
    {
        if (!m_writer.joinable()) {
            m_writer = std::thread([this] { Run(); });
        }
    }

    void CloseSource() { m_source = -1; }  // lent: the log closes it

    void DropLocked()
    {
        CloseSource();
        CloseAndRemove(m_fd, m_path);
        m_failed = false;
        m_stale = false;
    }

    bool HasWork() const
    {
        return !m_toClose.empty() || (m_source >= 0 && m_fd >= 0 && !m_failed && (m_stale || m_wanted > m_copiedTo));
    }

    // The writer thread: closes what it was given, and copies whatever the
    // log has that the next file lacks (over a stale one's old lines).
    void Run()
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

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::thread m_writer;
    bool m_stop = false;
    bool m_busy = false;    // the writer works with the descriptors below
    bool m_failed = false;  // the next file could not be made or written
    bool m_stale = false;   // the next file holds an earlier log
    std::string m_logName;
    int m_source = -1;      // reads the log (lent by it)
    int m_fd = -1;          // the next file
    std::pair<dev_t, ino_t> m_identity;
    std::string m_path;
    off_t m_copiedTo = 0;   // the log's bytes before this are in the next file
    off_t m_wanted = 0;     // how far the log has grown
    std::vector<int> m_toClose;
};

}  // namespace

std::optional<CLogContent> ReadLogFile(const std::string& name)
{
    std::optional<platform::FileTail> tail = platform::ReadFileTail(name, kMaxReadBytes);
    if (!tail) {
        return std::nullopt;
    }
    CLogContent log;
    log.beyondTheCap = !tail->wholeFile;
    log.endsInLineFeed = tail->bytes.empty() || tail->bytes.back() == '\n';
    log.bytes = static_cast<off_t>(tail->bytes.size());
    std::string_view rest = tail->bytes;
    if (log.beyondTheCap) {
        // The read began inside a line: its start is not in the tail.
        const std::size_t feed = rest.find('\n');
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    }
    while (!rest.empty()) {
        const off_t start = log.bytes - static_cast<off_t>(rest.size());
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            log.lines.emplace_back(line);
            if (!log.beyondTheCap) {
                log.starts.push_back(start);
            }
        }
    }
    return log;
}

namespace {

// The log file kept open between entries, with what is known of it, so that
// an entry costs one append rather than a read of the whole file. Whatever
// happened to the file (moved, removed, replaced, or written by someone
// else) shows as a change of its identity or size under its name, looked
// at no more often than every kIdentityCheckInterval (and always before a
// swap); the file is then opened and read afresh.
class OpenLog {
public:
    explicit OpenLog(NextFile& next) : m_next(next) {}
    ~OpenLog() { Close(); }

    // The file under the name, open and counted; false when it cannot be
    // opened. `checkNow`: its identity is looked at whenever it was last.
    bool Ready(const std::string& name, bool checkNow = false)
    {
        if (m_fd >= 0 && name == m_name && ((!checkNow && !CheckDue()) || StillUnderTheName())) {
            return true;
        }
        Close();
        std::optional<CLogContent> log = ReadLogFile(name);
        m_fd = ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
        if (m_fd < 0) {
            m_fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
        }
        if (m_fd < 0 || ::fstat(m_fd, &m_known) != 0) {
            Close();
            return false;
        }
        m_name = name;
        m_checkedAt = Clock::now();
        m_lines = log ? log->lines.size() : 0;
        m_beyondTheCap = log && log->beyondTheCap;
        m_endsInLineFeed = !log || log->endsInLineFeed;
        // Line starts are trusted only for the very file that was read.
        m_startsKnown = log ? !log->beyondTheCap && log->bytes == m_known.st_size : m_known.st_size == 0;
        m_starts = m_startsKnown && log ? std::move(log->starts) : std::vector<off_t> {};
        FollowWhenKnown();
        return true;
    }

    bool HasRoom() const { return !m_beyondTheCap && m_lines < CLogFile::kMaxLines; }

    // Appends the entry and its CR LF (after a CR LF when the last line was cut short).
    bool Append(const std::string& entry)
    {
        std::string text;
        text.reserve(entry.size() + 4);
        text.append(m_endsInLineFeed ? "" : "\r\n").append(entry).append("\r\n");
        if (!platform::WriteAll(m_fd, text)) {
            Close();
            return false;
        }
        m_starts.push_back(m_known.st_size + static_cast<off_t>(text.size() - entry.size() - 2));
        m_known.st_size += static_cast<off_t>(text.size());
        m_endsInLineFeed = true;
        ++m_lines;
        if (!m_following) {
            FollowWhenKnown();
        }
        return true;
    }

    // The full log replaced by its newest lines and the entry, through the
    // next file; false, with nothing written, when that cannot be done (the
    // caller then rewrites the whole file).
    bool Swap(const std::string& entry, const std::function<void(SwapStep)>& observe)
    {
        if (!m_following || m_lines < kKeptLines) {
            return false;
        }
        std::optional<NextFile::Taken> next = m_next.Take();
        m_following = false;
        if (!next) {
            return false;
        }
        observe(SwapStep::NextFileTaken);
        const std::size_t firstKept = m_lines - kKeptLines;
        const off_t from = m_starts[firstKept];
        // The lines since the writer's copy, and the entry, in one write.
        // A next file the writer did not come to is emptied and filled here.
        bool written = !next->stale || ::ftruncate(next->fd, 0) == 0;
        std::string text;
        written = written && ReadRange(m_fd, next->copiedTo, m_known.st_size, text);
        observe(SwapStep::RemainderCopied);
        text += (m_endsInLineFeed ? "" : "\r\n") + entry + "\r\n";
        written = written && platform::WriteAll(next->fd, text);
        observe(SwapStep::EntryAppended);
        const std::optional<bool> exchanged = written ? PutInPlace(next->path, m_name) : std::nullopt;
        if (!exchanged) {
            CloseAndRemove(next->fd, next->path);
            return false;
        }
        observe(SwapStep::Renamed);
        if (*exchanged) {
            m_next.Keep(m_fd, next->path, {m_known.st_dev, m_known.st_ino});
        } else {
            m_next.Dispose(m_fd);
        }
        m_fd = next->fd;
        m_known.st_dev = next->identity.first;
        m_known.st_ino = next->identity.second;
        m_known.st_size = static_cast<off_t>(text.size()) + (next->copiedTo - from);
        m_checkedAt = Clock::now();
        std::vector<off_t> starts;
        starts.reserve(CLogFile::kMaxLines + 1);
        for (std::size_t i = firstKept; i < m_starts.size(); ++i) {
            starts.push_back(m_starts[i] - from);
        }
        starts.push_back(m_known.st_size - static_cast<off_t>(entry.size() + 2));
        m_starts = std::move(starts);
        m_lines = m_starts.size();
        m_endsInLineFeed = true;
        FollowWhenKnown();
        return true;
    }

    void Close()
    {
        m_next.Drop();  // first: the writer may read through m_fd until then
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
        m_name.clear();
        m_starts.clear();
        m_startsKnown = false;
        m_following = false;
    }

private:
    using Clock = std::chrono::steady_clock;

    // The next file follows the log from the line the next drop keeps
    // first, once the log holds as many lines as a drop keeps (a log that
    // never comes near its cap has no next file beside it).
    void FollowWhenKnown()
    {
        if (!m_startsKnown || m_beyondTheCap || m_lines < kKeptLines) {
            return;
        }
        const std::size_t firstKept = std::max(m_lines, CLogFile::kMaxLines) - kKeptLines;
        if (firstKept >= m_starts.size()) {
            return;
        }
        m_next.Follow(m_name, m_fd, m_starts[firstKept], m_known.st_size);
        m_following = true;
    }

    bool CheckDue() const { return Clock::now() - m_checkedAt >= kIdentityCheckInterval; }
    bool StillUnderTheName()
    {
        struct stat now {};
        if (::stat(m_name.c_str(), &now) != 0 || !Same(now)) {
            return false;
        }
        m_checkedAt = Clock::now();
        return true;
    }
    bool Same(const struct stat& now) const
    {
        return now.st_dev == m_known.st_dev && now.st_ino == m_known.st_ino && now.st_size == m_known.st_size;
    }

    NextFile& m_next;
    int m_fd = -1;
    std::string m_name;
    struct stat m_known {};  // its size: as far as this log wrote it
    Clock::time_point m_checkedAt {};
    std::size_t m_lines = 0;
    std::vector<off_t> m_starts;  // of each line, while m_startsKnown
    bool m_startsKnown = false;
    bool m_following = false;     // the next file follows this file
    bool m_beyondTheCap = false;
    bool m_endsInLineFeed = true;
};

// The whole file read and written again with its newest lines and the
// entry, through a temporary file: for a log whose lines are not known to
// the byte, or whose next file could not be kept.
bool RewriteWhole(const std::string& name, const std::string& entry, OpenLog& file)
{
    file.Close();  // the rewrite replaces the file: the next entry opens the new one
    std::optional<CLogContent> log = ReadLogFile(name);
    if (!log) {
        // Gone since it was last looked at: started again with this entry.
        return file.Ready(name) && file.Append(entry);
    }
    const std::size_t kept = std::min(log->lines.size(), kKeptLines);
    std::string content;
    for (auto line = log->lines.end() - static_cast<std::ptrdiff_t>(kept); line != log->lines.end(); ++line) {
        content += *line;
        content += "\r\n";
    }
    content += entry;
    content += "\r\n";
    // Not flushed to the disk, which would cost a log line many times its write.
    return platform::WriteFileAtomically(name, content, std::nullopt, platform::Flush::None);
}

}  // namespace

struct CLogFile::Parts {
    NextFile next;  // made first, gone last: the open log uses it to the end
    OpenLog open {next};
    std::function<void(SwapStep)> observe = [](SwapStep) {};
};

CLogFile::CLogFile() : m(std::make_unique<Parts>()) {}

CLogFile::~CLogFile() = default;

bool CLogFile::Add(const std::string& name, const std::string& entry)
{
    OpenLog& file = m->open;
    if (!file.Ready(name)) {
        return false;
    }
    if (file.HasRoom()) {
        return file.Append(entry);
    }
    // Full: what is under the name is looked at now, before it is replaced.
    if (!file.Ready(name, true)) {
        return false;
    }
    if (file.HasRoom()) {
        return file.Append(entry);
    }
    return file.Swap(entry, m->observe) || RewriteWhole(name, entry, file);
}

void CLogFile::Forget() { m->open.Close(); }

void CLogFile::SetStepObserver(std::function<void(SwapStep)> observer)
{
    m->observe = observer ? std::move(observer) : [](SwapStep) {};
}

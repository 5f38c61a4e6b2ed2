#include "shared/log/LogFile.h"

#include "shared/log/NextLogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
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
using log_file::CloseAndRemove;
using log_file::kLogFileMode;
using log_file::NextFile;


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
        written = written && log_file::ReadRange(m_fd, next->copiedTo, m_known.st_size, text);
        observe(SwapStep::RemainderCopied);
        text += (m_endsInLineFeed ? "" : "\r\n") + entry + "\r\n";
        written = written && platform::WriteAll(next->fd, text);
        observe(SwapStep::EntryAppended);
        const std::optional<bool> exchanged = written ? log_file::PutInPlace(next->path, m_name) : std::nullopt;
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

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
        m_starts.reserve(CLogFile::kMaxLines + 1);
        m_tail.clear();
        m_tailFrom = m_known.st_size;
        return true;
    }

    bool HasRoom() const { return !m_beyondTheCap && m_lines < CLogFile::kMaxLines; }

    // Appends the entry and its CR LF (after a CR LF when the last line was cut short).
    bool Append(std::string_view entry)
    {
        const std::size_t at = m_tail.size();
        m_tail.append(m_endsInLineFeed ? "" : "\r\n").append(entry).append("\r\n");
        if (!platform::WriteAll(m_fd, std::string_view(m_tail).substr(at))) {
            Close();
            return false;
        }
        m_known.st_size += static_cast<off_t>(m_tail.size() - at);
        m_starts.push_back(m_known.st_size - static_cast<off_t>(entry.size() + 2));
        m_endsInLineFeed = true;
        ++m_lines;
        return true;
    }

    // The full log replaced by its newest lines and the entry, written over
    // the next file and put under the log's name; false, with the log as it
    // was, when that cannot be done (the caller then rewrites the whole file).
    bool Swap(std::string_view entry, const std::function<void(SwapStep)>& observe)
    {
        if (!m_startsKnown || m_lines < kKeptLines || !m_next.Ready(m_name)) {
            return false;
        }
        observe(SwapStep::NextFileReady);
        const std::size_t firstKept = m_lines - kKeptLines;
        const off_t from = m_starts[firstKept];
        if (!HoldFrom(from)) {
            return false;
        }
        const std::size_t kept = m_tail.size();
        m_tail.append(m_endsInLineFeed ? "" : "\r\n").append(entry).append("\r\n");
        bool written = m_next.WriteOver(std::string_view(m_tail).substr(static_cast<std::size_t>(from - m_tailFrom)));
        observe(SwapStep::LinesWritten);
        written = written && m_next.Cut();
        observe(SwapStep::Cut);
        const int placed = written ? m_next.TakePlaceOf(m_fd) : -1;
        if (placed < 0) {
            m_tail.resize(kept);
            return false;
        }
        observe(SwapStep::Renamed);
        m_fd = placed;
        m_tailFrom -= from;  // the new file begins with the byte at `from`
        struct stat now {};
        if (::fstat(m_fd, &now) != 0) {
            Close();  // in the log all the same: the next entry opens it afresh
            return true;
        }
        m_known = now;
        m_known.st_size = static_cast<off_t>(m_tail.size()) + m_tailFrom;  // as written here
        m_checkedAt = Clock::now();
        m_starts.erase(m_starts.begin(), m_starts.begin() + static_cast<std::ptrdiff_t>(firstKept));
        for (off_t& start : m_starts) {
            start -= from;
        }
        m_starts.push_back(m_known.st_size - static_cast<off_t>(entry.size() + 2));
        m_lines = m_starts.size();
        m_endsInLineFeed = true;
        return true;
    }

    void Close()
    {
        m_next.Remove();
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
        m_name.clear();
        m_starts.clear();
        m_startsKnown = false;
        m_tail.clear();
    }

private:
    using Clock = std::chrono::steady_clock;

    // The tail holds the file's bytes from `from` on: completed from the
    // file where it begins later (the bytes the file held when opened).
    // The bytes before `from` that it holds are dropped once they are more
    // than the rest, so that a drop seldom moves the kept ones.
    bool HoldFrom(off_t from)
    {
        if (from < m_tailFrom) {
            std::string head;
            if (!log_file::ReadRange(m_fd, from, m_tailFrom, head)) {
                return false;
            }
            m_tail.insert(0, head);
            m_tailFrom = from;
        }
        const auto dropped = static_cast<std::size_t>(from - m_tailFrom);
        if (dropped > m_tail.size() - dropped) {
            m_tail.erase(0, dropped);
            m_tailFrom = from;
        }
        return true;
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

    NextFile m_next;
    int m_fd = -1;
    std::string m_name;
    struct stat m_known {};  // its size: as far as this log wrote it
    Clock::time_point m_checkedAt {};
    std::size_t m_lines = 0;
    std::vector<off_t> m_starts;  // of each line, while m_startsKnown
    // The file's bytes from m_tailFrom to its end, as written here: what a
    // drop keeps is written from memory rather than read back. Below 0: it
    // still begins with bytes of the log a drop replaced.
    std::string m_tail;
    off_t m_tailFrom = 0;
    bool m_startsKnown = false;
    bool m_beyondTheCap = false;
    bool m_endsInLineFeed = true;
};

// The whole file read and written again with its newest lines and the
// entry, through a temporary file: for a log whose lines are not known to
// the byte, or whose next file could not be kept.
bool RewriteWhole(const std::string& name, std::string_view entry, OpenLog& file)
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
    OpenLog open;
    std::function<void(SwapStep)> observe = [](SwapStep) {};
};

CLogFile::CLogFile() : m(std::make_unique<Parts>()) {}

CLogFile::~CLogFile() = default;

bool CLogFile::Add(const std::string& name, std::string_view entry)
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

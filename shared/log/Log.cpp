#include "shared/log/Log.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDefaultLogFileName = "Application.log";
// A log sent here keeps nothing: its lines are formatted and dropped without
// touching a file, so that a fuzz target's millions of lines cost nothing.
constexpr const char* kNullDevice = "/dev/null";
constexpr std::size_t kMaxUserName = 80;

std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

const char* LevelText(int level)
{
    switch (level) {
    case CLog::Info: return "INFO";
    case CLog::Error: return "ERROR";
    case CLog::Warning: return "WARN";
    default: return "???";
    }
}

std::string LookUpUserName()
{
    struct passwd entry {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(4096);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr
        || result->pw_name == nullptr || result->pw_name[0] == '\0') {
        return "Unknown";
    }
    std::string name(result->pw_name);
    return name.substr(0, kMaxUserName);
}

// The process's user does not change while it runs: looked up once.
const std::string& UserName()
{
    static const std::string name = LookUpUserName();
    return name;
}

// "date<TAB>time" of the entry, local.
std::string LocalStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%y\t%H:%M", &local);
    return text;
}

// The caller's message: trailing white space removed, then cut before the
// first line feed left (what stood before it is kept as it was).
std::string CleanMessage(const char* formatted)
{
    std::string message(formatted);
    auto last = message.find_last_not_of(" \t\r\n\v\f");
    message.erase(last == std::string::npos ? 0 : last + 1);
    auto feed = message.find('\n');
    if (feed != std::string::npos) {
        message.erase(feed);
    }
    return message;
}

// The longest line this log writes: date, time, level, user and message
// with their four tabs and the CR LF.
constexpr std::size_t kMaxLineBytes = 8 + 5 + 5 + kMaxUserName + CLog::s_nMaxMessage + 4 + 2;
// Bytes read of the file: a full log of such lines. Anything before them is
// more than the cap keeps anyway.
constexpr std::size_t kMaxReadBytes = CLog::s_nMaxLines * kMaxLineBytes;

// The log as read: its lines without their CR LF, oldest first, empty lines
// skipped (another program may have written them; they end nothing).
struct LogContent {
    std::vector<std::string> lines;
    bool beyondTheCap = false;  // the file held more than was read
    bool endsInLineFeed = true;
};

std::optional<LogContent> ReadLog(const std::string& name)
{
    std::optional<platform::FileTail> tail = platform::ReadFileTail(name, kMaxReadBytes);
    if (!tail) {
        return std::nullopt;
    }
    LogContent log;
    log.beyondTheCap = !tail->wholeFile;
    log.endsInLineFeed = tail->bytes.empty() || tail->bytes.back() == '\n';
    std::string_view rest = tail->bytes;
    if (log.beyondTheCap) {
        // The read began inside a line: its start is not in the tail.
        const std::size_t feed = rest.find('\n');
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    }
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            log.lines.emplace_back(line);
        }
    }
    return log;
}

// How long the open file is taken to be the one under the log's name before
// that is looked at again: a line costs then one append.
constexpr std::chrono::milliseconds kIdentityCheckInterval {100};

// The log file kept open between entries, with what is known of it, so that
// an entry costs one append rather than a read of the whole file. Whatever
// happened to the file (moved, removed, replaced, or written by someone
// else) shows as a change of its identity or size under its name, looked
// at no more often than every kIdentityCheckInterval; the file is then
// opened and read afresh.
class OpenLogFile {
public:
    ~OpenLogFile() { Close(); }

    // The file under the name, open and counted; false when it cannot be opened.
    bool Ready(const std::string& name)
    {
        if (m_fd >= 0 && name == m_name && (!CheckDue() || StillUnderTheName())) {
            return true;
        }
        Close();
        std::optional<LogContent> log = ReadLog(name);
        m_fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            return false;
        }
        m_name = name;
        m_lines = log ? log->lines.size() : 0;
        m_beyondTheCap = log && log->beyondTheCap;
        m_endsInLineFeed = !log || log->endsInLineFeed;
        return Remember();
    }

    bool HasRoom() const { return !m_beyondTheCap && m_lines < CLog::s_nMaxLines; }

    // Appends the entry and its CR LF (after a CR LF when the last line was cut short).
    bool Append(const std::string& entry)
    {
        const std::string text = (m_endsInLineFeed ? "" : "\r\n") + entry + "\r\n";
        if (!platform::WriteAll(m_fd, text)) {
            Close();
            return false;
        }
        ++m_lines;
        m_endsInLineFeed = true;
        m_known.st_size += static_cast<off_t>(text.size());
        return true;
    }

    void Close()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
        m_name.clear();
    }

private:
    using Clock = std::chrono::steady_clock;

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
    bool Remember()
    {
        if (::fstat(m_fd, &m_known) != 0) {
            Close();
            return false;
        }
        m_checkedAt = Clock::now();
        return true;
    }

    int m_fd = -1;
    std::string m_name;
    struct stat m_known {};
    Clock::time_point m_checkedAt {};
    std::size_t m_lines = 0;
    bool m_beyondTheCap = false;
    bool m_endsInLineFeed = true;
};

OpenLogFile& TheOpenLog()
{
    static OpenLogFile file;
    return file;
}

}  // namespace

IMPLEMENT_SERIAL(CLog, CObject, 1)

std::string CLog::s_strLogFileName = kDefaultLogFileName;

void CLog::SetLogFileName(std::string name)
{
    std::lock_guard<std::mutex> guard(LogLock());
    s_strLogFileName = std::move(name);
    TheOpenLog().Close();  // the next entry opens and counts the file afresh, even under the same name
}

std::string CLog::GetLogFileName()
{
    std::lock_guard<std::mutex> guard(LogLock());
    return s_strLogFileName;
}

bool CLog::AddToLog(int level, const char* format, ...)
{
    char formatted[s_nMaxMessage + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted, sizeof formatted, format, args);
    va_end(args);

    std::lock_guard<std::mutex> guard(LogLock());
    if (s_strLogFileName == kNullDevice) {
        return true;
    }
    // Stamped under the lock, so that the file's lines stay in time order.
    const std::string entry =
        LocalStamp() + "\t" + LevelText(level) + "\t" + UserName() + "\t" + CleanMessage(formatted);
    if (s_strLogFileName.empty()) {
        s_strLogFileName = kDefaultLogFileName;
    }
    OpenLogFile& file = TheOpenLog();
    if (!file.Ready(s_strLogFileName)) {
        return false;
    }
    if (file.HasRoom()) {
        return file.Append(entry);
    }
    // Full, or far over the cap (a log of an older program): one rewrite
    // keeps the newest lines that leave room for the next 50 entries.
    file.Close();  // the rewrite replaces the file: the next entry opens the new one
    std::optional<LogContent> log = ReadLog(s_strLogFileName);
    if (!log) {
        // Gone since it was last looked at: started again with this entry.
        return file.Ready(s_strLogFileName) && file.Append(entry);
    }
    const std::size_t kept = std::min(log->lines.size(), s_nMaxLines - s_nLinesDroppedWhenFull);
    std::string content;
    for (auto line = log->lines.end() - static_cast<std::ptrdiff_t>(kept); line != log->lines.end(); ++line) {
        content += *line;
        content += "\r\n";
    }
    content += entry;
    content += "\r\n";
    // Through a temporary file, so that a crash never leaves a cut log; not
    // flushed to the disk, which would cost a log line many times its write.
    return platform::WriteFileAtomically(s_strLogFileName, content, std::nullopt, platform::Flush::None);
}

bool CLog::ReadFromLog(std::list<std::string>& lines)
{
    std::lock_guard<std::mutex> guard(LogLock());
    std::optional<LogContent> log = ReadLog(s_strLogFileName.empty() ? kDefaultLogFileName : s_strLogFileName);
    if (!log) {
        return false;
    }
    std::move(log->lines.begin(), log->lines.end(), std::back_inserter(lines));
    return true;
}

#include "shared/log/Log.h"

#include "platform/files/WholeFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string_view>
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

std::string UserName()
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

std::string LocalNow(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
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

}  // namespace

IMPLEMENT_SERIAL(CLog, CObject, 1)

std::string CLog::s_strLogFileName = kDefaultLogFileName;

void CLog::SetLogFileName(std::string name)
{
    std::lock_guard<std::mutex> guard(LogLock());
    s_strLogFileName = std::move(name);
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
    const std::string entry = LocalNow("%d-%m-%y") + "\t" + LocalNow("%H:%M") + "\t" + LevelText(level) + "\t"
        + UserName() + "\t" + CleanMessage(formatted);
    if (s_strLogFileName.empty()) {
        s_strLogFileName = kDefaultLogFileName;
    }
    std::optional<LogContent> log = ReadLog(s_strLogFileName);
    if (!log) {
        log.emplace();  // missing or unreadable: the append below creates it or fails
    }
    if (!log->beyondTheCap && log->lines.size() < s_nMaxLines) {
        std::ofstream out(s_strLogFileName, std::ios::binary | std::ios::app);
        if (!out) {
            return false;
        }
        // A last line cut short by another program keeps its own line.
        out << (log->endsInLineFeed ? "" : "\r\n") << entry << "\r\n";
        return static_cast<bool>(out.flush());
    }
    // Full, or far over the cap (a log of an older program): one rewrite
    // keeps the newest lines that leave room for the next 50 entries.
    const std::size_t kept = std::min(log->lines.size(), s_nMaxLines - s_nLinesDroppedWhenFull);
    std::string content;
    for (auto line = log->lines.end() - static_cast<std::ptrdiff_t>(kept); line != log->lines.end(); ++line) {
        content += *line;
        content += "\r\n";
    }
    content += entry;
    content += "\r\n";
    // Through a temporary file, so that a crash never leaves a cut log.
    return platform::WriteFileAtomically(s_strLogFileName, content);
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

#include "shared/log/Log.h"

#include "shared/log/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <mutex>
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

// "date<TAB>time" of the entry, local; worked out once a second (called
// under the log's lock).
const std::string& LocalStamp()
{
    static std::time_t stampedAt = -1;
    static std::string stamp;
    const std::time_t now = std::time(nullptr);
    if (now != stampedAt) {
        std::tm local {};
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%d-%m-%y\t%H:%M", &local);
        stamp = text;
        stampedAt = now;
    }
    return stamp;
}

// The caller's message: trailing white space removed, then cut before the
// first line feed left (what stood before it is kept as it was).
std::string_view CleanMessage(std::string_view message)
{
    const auto last = message.find_last_not_of(" \t\r\n\v\f");
    message = message.substr(0, last == std::string_view::npos ? 0 : last + 1);
    return message.substr(0, message.find('\n'));
}

// The one log file of the process. Never destroyed: threads may still log
// while the program's static objects go (its next file is then left as a
// stale temporary file, which the next process to use the log removes).
CLogFile& TheLogFile()
{
    static CLogFile* file = new CLogFile;
    return *file;
}

}  // namespace

static_assert(CLog::s_nMaxLines == CLogFile::kMaxLines && CLog::s_nLinesDroppedWhenFull == CLogFile::kDroppedWhenFull);
static_assert(CLogFile::kMaxLineBytes == 8 + 5 + 5 + kMaxUserName + CLog::s_nMaxMessage + 4 + 2);

IMPLEMENT_SERIAL(CLog, CObject, 1)

std::string CLog::s_strLogFileName = kDefaultLogFileName;

void CLog::SetLogFileName(std::string name)
{
    std::lock_guard<std::mutex> guard(LogLock());
    s_strLogFileName = std::move(name);
    TheLogFile().Forget();  // the next entry opens and counts the file afresh, even under the same name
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
    const std::string_view message = CleanMessage(formatted);
    const std::string& stamp = LocalStamp();
    const char* levelText = LevelText(level);
    // One buffer for every entry (used under the lock): a line costs no allocation.
    static std::string entry;
    entry.assign(stamp).append("\t").append(levelText).append("\t").append(UserName()).append("\t").append(message);
    if (s_strLogFileName.empty()) {
        s_strLogFileName = kDefaultLogFileName;
    }
    return TheLogFile().Add(s_strLogFileName, entry);
}

bool CLog::ReadFromLog(std::list<std::string>& lines)
{
    std::lock_guard<std::mutex> guard(LogLock());
    std::optional<CLogContent> log = ReadLogFile(s_strLogFileName.empty() ? kDefaultLogFileName : s_strLogFileName);
    if (!log) {
        return false;
    }
    std::move(log->lines.begin(), log->lines.end(), std::back_inserter(lines));
    return true;
}

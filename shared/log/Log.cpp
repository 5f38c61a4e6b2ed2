#include "shared/log/Log.h"

#include "platform/files/WholeFile.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDefaultLogFileName = "Application.log";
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

// Reads lines until the end of the file or the first empty line, dropping the
// CR of CR LF endings.
std::vector<std::string> ReadLines(std::istream& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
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
    // Stamped under the lock, so that the file's lines stay in time order.
    const std::string entry = LocalNow("%d-%m-%y") + "\t" + LocalNow("%H:%M") + "\t" + LevelText(level) + "\t"
        + UserName() + "\t" + CleanMessage(formatted);
    if (s_strLogFileName.empty()) {
        s_strLogFileName = kDefaultLogFileName;
    }
    std::vector<std::string> lines;
    {
        std::ifstream in(s_strLogFileName, std::ios::binary);
        if (in) {
            lines = ReadLines(in);
        }
    }
    if (lines.size() < s_nMaxLines) {
        std::ofstream out(s_strLogFileName, std::ios::binary | std::ios::app);
        if (!out) {
            return false;
        }
        out << entry << "\r\n";
        return static_cast<bool>(out.flush());
    }
    lines.erase(lines.begin(), lines.begin() + s_nLinesDroppedWhenFull);
    lines.push_back(entry);
    // Rewrite through a temporary file so a crash never leaves a cut log.
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += "\r\n";
    }
    return platform::WriteFileAtomically(s_strLogFileName, content);
}

bool CLog::ReadFromLog(std::list<std::string>& lines)
{
    std::lock_guard<std::mutex> guard(LogLock());
    std::ifstream in(s_strLogFileName.empty() ? kDefaultLogFileName : s_strLogFileName, std::ios::binary);
    if (!in) {
        return false;
    }
    for (auto& line : ReadLines(in)) {
        lines.push_back(std::move(line));
    }
    return true;
}

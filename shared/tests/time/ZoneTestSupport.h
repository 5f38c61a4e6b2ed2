// Pins the process's time zone and log file for the length of a test, so the
// time tests depend neither on the machine's zone nor on its folders.
#pragma once

#include "shared/log/Log.h"
#include "shared/time/TimeZoneRules.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace kovra_test {

// The rule of Europe/London: bias 0, daylight one hour ahead from the last
// Sunday of March 01:00 to the last Sunday of October 02:00.
inline constexpr const char* kLondonRule = "GMT0BST,M3.5.0/1,M10.5.0";

// Sends the application log to a temporary folder and removes it afterwards.
class ScopedLog {
public:
    explicit ScopedLog(const std::string& topic)
        : dir_(std::filesystem::temp_directory_path()
              / ("kovra-" + topic + "-" + std::to_string(::getpid()) + "-" + std::to_string(NextNumber())))
    {
        std::filesystem::create_directories(dir_);
        old_ = CLog::GetLogFileName();
        CLog::SetLogFileName((dir_ / "Application.log").string());
    }
    ~ScopedLog()
    {
        CLog::SetLogFileName(old_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

private:
    static int NextNumber()
    {
        static int number = 0;
        return ++number;
    }

    std::filesystem::path dir_;
    std::string old_;
};

// Sets $TZ (for the C library and for the zone engine) and puts it back;
// what the zone engine logs meanwhile goes to a log of its own.
class ScopedZone {
public:
    explicit ScopedZone(const std::string& tz) : log_("zone")
    {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", tz.c_str(), 1);
        ::tzset();
        result_ = NQuirnTime::SetTimeZone();
    }
    ~ScopedZone()
    {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        // Back to the rules of a process that never built them (UTC), so
        // that no later test sees the machine's zone by accident.
        NQuirnTime::SetTimeZone(NQuirnTime::ZoneDefinition {});
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

    int Result() const { return result_; }

private:
    ScopedLog log_;
    std::optional<std::string> old_;
    int result_ = 0;
};

}  // namespace kovra_test

// Test helpers: settings a test changes for its own run and gives back.
#pragma once

#include "shared/log/Log.h"

#include <stdlib.h>

#include <optional>
#include <string>

namespace serial_test {

// Sets an environment variable and restores its old value (or absence).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = ::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Points the application log at a file of the test and back.
class ScopedLogFile {
public:
    explicit ScopedLogFile(const std::string& path) : m_old(CLog::GetLogFileName()) { CLog::SetLogFileName(path); }
    ~ScopedLogFile() { CLog::SetLogFileName(m_old); }
    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;

private:
    std::string m_old;
};

}  // namespace serial_test

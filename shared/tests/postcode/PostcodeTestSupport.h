// Temporary folders, the data root and the log of one test.
#pragma once

#include "shared/log/Log.h"

#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// Gives a test a private data root: construction makes a fresh folder, points three environment
// variables and the log at it or at the source tree, and destruction puts the old values back.
// Environment and log name belong to the whole process, so objects with overlapping lifetimes must
// end in reverse order.
class CTemporaryDataRoot {
public:
    explicit CTemporaryDataRoot(const std::string& name)
        : m_folder(std::filesystem::temp_directory_path() /
                   (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++)))
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "config");
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The flag keeps an unset variable apart from an empty one, so the destructor knows
            // whether to set or unset it.
            m_previous.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
        ::setenv("KOVRA_HOME", m_folder.c_str(), 1);
        ::setenv("KOVRA_CONFIG_DIR", (m_folder / "config").c_str(), 1);
        ::setenv("KOVRA_RESOURCES", (std::filesystem::path(KOVRA_SOURCE_ROOT) / "resources").c_str(), 1);
        m_previousLog = CLog::GetLogFileName();
        CLog::SetLogFileName((m_folder / "Application.log").string());
    }
    ~CTemporaryDataRoot()
    {
        CLog::SetLogFileName(m_previousLog);
        for (size_t i = 0; i < m_previous.size(); ++i) {
            if (m_previous[i].first) {
                ::setenv(kVariables[i], m_previous[i].second.c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        std::error_code ignored;
        // The error-code form reports a failed removal without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& Folder() const { return m_folder; }

    // Lines of the log that contain the text.
    int LogLinesWith(const std::string& text) const
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        int count = 0;
        for (const std::string& line : lines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    // Entry i belongs to m_previous[i]; a variable set in the constructor but missing here would
    // not be restored.
    static constexpr const char* kVariables[] = {"KOVRA_HOME", "KOVRA_CONFIG_DIR", "KOVRA_RESOURCES"};
    static inline int s_counter = 0;
    std::vector<std::pair<bool, std::string>> m_previous;
    std::filesystem::path m_folder;
    std::string m_previousLog;
};

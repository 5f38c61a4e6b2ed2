#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "shared/log/Log.h"

namespace messages_test {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("kovra-messages-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void UsePrivateLog() {
    // Set at every call: a test elsewhere in the same process may have
    // pointed the log at a folder of its own.
    static TempFolder folder;
    CLog::SetLogFileName((folder.Path() / "Application.log").string());
}

}  // namespace messages_test

// The engine's port tests against the simulator: each test gets a folder of
// its own (machine store, application log), starts unitsim on COM7 with a
// script and opens the port through the engine's own classes. Diagnostics
// texts are recorded. A failed test prints the end of the simulator's
// transcript and of the application log before its folder goes, so that a
// failure seen once (on a busy machine) can still be read.
#pragma once

#include "drevant/engine/Diagnostics.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/tests/serial/SerialTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace drevant_test {

namespace fs = std::filesystem;

inline constexpr const char* kSimPort = "COM7";
// A quick line: no pacing, a short escape guard, the modem registered.
inline constexpr const char* kLine = "pace off\nescape-guard 10\n";
// The modem threads' waits scaled down so that a session takes milliseconds.
inline constexpr double kWaitScale = 0.05;

class PortSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("kovra-ports-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_configDir.emplace("KOVRA_CONFIG_DIR", m_dir.string());
        m_log.emplace((m_dir / "Application.log").string());
        drevant::SetDiagnosticsSink([this](const std::string& text, int level) {
            std::lock_guard lock(m_diagnosticsLock);
            m_diagnostics.emplace_back(text, level);
        });
    }

    void TearDown() override
    {
        drevant::SetDiagnosticsSink({});
        if (m_sim) m_sim->Stop();
        m_sim.reset();
        if (HasFailure()) {
            PrintTail("the simulator's transcript", m_dir / "transcript.txt");
            PrintTail("the application log", CLog::GetLogFileName());
        }
        m_log.reset();
        m_configDir.reset();
        fs::remove_all(m_dir);
    }

    // Starts the simulator on COM7 (stopping one already running).
    void Start(const std::string& script)
    {
        if (m_sim) m_sim->Stop();
        unitsim::UnitSimOptions options;
        options.port = kSimPort;
        options.transcript = m_dir / "transcript.txt";
        m_sim = unitsim::StartUnitSim(m_dir, script, options);
        ASSERT_TRUE(m_sim && m_sim->Ready());
    }

    // Stops the simulator: 0 when the office did what the script expected.
    int StopSim()
    {
        const int status = m_sim->Stop();
        if (status != 0) ADD_FAILURE() << m_sim->Output();
        return status;
    }

    std::vector<std::pair<std::string, int>> Diagnostics()
    {
        std::lock_guard lock(m_diagnosticsLock);
        return m_diagnostics;
    }
    void ClearDiagnostics()
    {
        std::lock_guard lock(m_diagnosticsLock);
        m_diagnostics.clear();
    }

    // The last lines of a file of the test's folder, on standard output.
    static void PrintTail(const std::string& what, const fs::path& path)
    {
        constexpr std::size_t kTailLines = 150;
        std::ifstream file(path);
        std::deque<std::string> tail;
        for (std::string line; std::getline(file, line);) {
            tail.push_back(std::move(line));
            if (tail.size() > kTailLines) tail.pop_front();
        }
        std::cout << "---- the end of " << what << " (" << path.filename().string() << ") ----\n";
        for (const std::string& line : tail) std::cout << line << '\n';
    }

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    fs::path m_dir;
    std::optional<serial_test::ScopedEnvironment> m_configDir;
    std::optional<serial_test::ScopedLogFile> m_log;
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::mutex m_diagnosticsLock;
    std::vector<std::pair<std::string, int>> m_diagnostics;
};

// A port test whose message boxes are recorded, not shown.
class PortBoxesTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        platform::SetUserServices(&m_ui);
    }
    void TearDown() override
    {
        platform::SetUserServices(nullptr);
        PortSimTest::TearDown();
    }
    // The texts of the message boxes shown so far, in order.
    std::vector<std::string> BoxTexts() const
    {
        return m_ui.MessageBoxTexts();
    }
    platform::RecordingUserServices m_ui;
};

}  // namespace drevant_test

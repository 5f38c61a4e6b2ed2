// The office's end of the line in the simulator's tests: the program runs
// as a child through StartUnitSim, and the test opens the port's link with
// plain termios calls, as the office's serial layer does.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/registry/RegistryStore.h"
#include "shared/tests/serial/SerialTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"

namespace unitsim_test {

namespace fs = std::filesystem;

class UnitSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("kovra-unitsim-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_configDir.emplace("KOVRA_CONFIG_DIR", m_dir.string());
    }

    void TearDown() override {
        CloseLine();
        m_sim.reset();
        m_configDir.reset();
        fs::remove_all(m_dir);
    }

    // Starts the simulator on COM7 and opens its line raw.
    void Start(const std::string& script) {
        unitsim::UnitSimOptions options;
        options.transcript = m_dir / "transcript.txt";
        m_sim = unitsim::StartUnitSim(m_dir, script, options);
        ASSERT_TRUE(m_sim && m_sim->Ready());
        m_fd = ::open(m_sim->Link().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
        termios settings{};
        ::tcgetattr(m_fd, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until the line has been quiet for `quietMs` (or `totalMs` passed).
    std::string ReadQuiet(int quietMs = 300, int totalMs = 20000) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, quietMs) <= 0) break;
            char buffer[512];
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count <= 0) break;
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    // Reads until the text received ends with `end`.
    std::string ReadUntil(const std::string& end, int totalMs = 20000) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
        while (std::chrono::steady_clock::now() < deadline &&
               (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    std::string Command(const std::string& command) {
        Send(command + "\r");
        return ReadQuiet();
    }

    // Dials a unit: the modem's answer up to CONNECT.
    std::string Connect(const std::string& number) {
        Send("ATD" + number + "\r");
        return ReadUntil("CONNECT 9600\r\n", 5000);
    }

    void CloseLine() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    // Stops the simulator: its exit status.
    int Stop() {
        CloseLine();
        return m_sim->Stop();
    }

    fs::path m_dir;
    std::optional<serial_test::ScopedEnvironment> m_configDir;
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    int m_fd = -1;
};

}  // namespace unitsim_test

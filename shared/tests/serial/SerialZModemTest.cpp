// The download chain of a TrackBox logger: a ZModem receiver whose byte
// channel is the serial device, the device on the slave side of a
// pseudo-terminal mapped as a COM port, and sz from lrzsz on the slave side
// of a second pseudo-terminal; a relay joins the two master sides like a
// null-modem cable (so that sz's own terminal settings stay on its side).
#include "platform/process/TiedChild.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"
#include "shared/serial/SerialPortDevice.h"
#include "shared/tests/serial/SerialTestSupport.h"
#include "shared/zmodem/ZModem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {
namespace serial_zmodem_cases {

namespace {

namespace fs = std::filesystem;
using Device = CSerialPortDevice;

constexpr int kPort = 4;
constexpr Device::DWORD kWriteTimeoutMs = 5000;
constexpr Device::DWORD kCarrierCheckMs = 100;

// The receiving owner as the download uses it: bytes through the device,
// and no waiting on once the line has dropped (here: the sender has exited;
// sz may end before its final "OO" crosses the pseudo-terminal).
class DeviceReceiver : public CZModem {
public:
    DeviceReceiver(Device& device, pid_t sender) : m_device(device), m_sender(sender) {}

    int senderStatus = -1;

    std::string name;
    std::string data;
    int closes = 0;

protected:
    bool ZCreateFile(const char* fileName, bool, bool) override
    {
        name = fileName;
        return true;
    }
    bool ZCloseFile(unsigned long, int) override { return ++closes, true; }
    bool ZWriteFile(const BYTE* bytes, unsigned long length) override
    {
        data.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    bool ZSendBytes(const BYTE* bytes, unsigned long length) override
    {
        return m_device.Write(bytes, static_cast<Device::DWORD>(length), kWriteTimeoutMs);
    }
    bool ZReadByte(BYTE& out, unsigned long timeoutMs) override
    {
        for (unsigned long waited = 0;; waited += kCarrierCheckMs) {
            const auto slice = static_cast<Device::DWORD>(std::min<unsigned long>(timeoutMs - waited, kCarrierCheckMs));
            if (m_device.Read(out, slice)) return true;
            if (waited + slice >= timeoutMs || LineDropped()) return false;
        }
    }
    bool ZPurgeInput() override
    {
        m_device.PurgeInput();
        return true;
    }

private:
    bool LineDropped()
    {
        if (senderStatus < 0 && ::waitpid(m_sender, &senderStatus, WNOHANG) == 0) senderStatus = -1;
        return senderStatus >= 0;
    }

    Device& m_device;
    pid_t m_sender;
};

int OpenMaster()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    return master;
}

// Copies bytes both ways between two pty masters until stopped.
class NullModem {
public:
    NullModem(int a, int b) : m_thread([this, a, b] { Run(a, b); }) {}
    ~NullModem()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run(int a, int b)
    {
        char buffer[4096];
        while (!m_stop) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            for (int side = 0; side < 2; ++side) {
                if (!(fds[side].revents & POLLIN)) continue;
                const ssize_t n = ::read(fds[side].fd, buffer, sizeof buffer);
                for (ssize_t done = 0; n > 0 && done < n && !m_stop;) {
                    const ssize_t w = ::write(fds[1 - side].fd, buffer + done, static_cast<std::size_t>(n - done));
                    if (w > 0) done += w;
                }
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

TEST(SerialZModem, LogArrivesThroughTheSerialDevice)
{
    if (::access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "sz (lrzsz) is not installed";
    const fs::path dir = fs::temp_directory_path() / ("kovra-serial-zmodem-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const serial_test::ScopedEnvironment configDir("KOVRA_CONFIG_DIR", dir.string());
    const serial_test::ScopedLogFile logFile((dir / "Application.log").string());

    std::string content(300 * 1024, '\0');
    std::mt19937 random(42);
    for (char& c : content) c = static_cast<char>(random());
    std::ofstream(dir / "unit.log", std::ios::binary) << content;

    const int deviceSide = OpenMaster();
    const int senderSide = OpenMaster();
    ASSERT_GE(deviceSide, 0);
    ASSERT_GE(senderSide, 0);
    ASSERT_TRUE(platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, "Ports", "COM4",
                                                              ::ptsname(deviceSide)));
    // Held open here as well, so that the sender's exit does not hang up the
    // line before its last bytes have crossed.
    const int senderTty = ::open(::ptsname(senderSide), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(senderTty, 0);
    Device device;
    ASSERT_EQ(device.Open(kPort, Device::eBaud115200, Device::eDataBits8, Device::eParityNone, Device::eStopBitsOne,
                          Device::eHandshakeCtsOnly, 2048),
              0u);

    platform::ChildCommand sz({"sz", "-q", "-b", (dir / "unit.log").string()});
    sz.descriptors = {{senderTty, STDIN_FILENO}, {senderTty, STDOUT_FILENO}};
    sz.discardErrors = true;
    std::string error;
    const pid_t sender = platform::SpawnTiedChild(sz, error);
    ASSERT_GT(sender, 0) << error;

    {
        NullModem cable(deviceSide, senderSide);
        DeviceReceiver receiver(device, sender);
        EXPECT_TRUE(receiver.ZModemReceive());
        EXPECT_EQ(receiver.name, "unit.log");
        EXPECT_EQ(receiver.closes, 1);
        EXPECT_TRUE(receiver.data == content) << receiver.data.size() << " bytes";

        if (receiver.senderStatus < 0 && ::waitpid(sender, &receiver.senderStatus, WNOHANG) == 0) {
            ::kill(sender, SIGKILL);
            ::waitpid(sender, nullptr, 0);
        }
    }
    device.Close();
    ::close(senderTty);
    ::close(deviceSide);
    ::close(senderSide);
    fs::remove_all(dir);
}

}  // namespace serial_zmodem_cases
}  // namespace

// The receiver against a real sender: sz from lrzsz on the slave side of a
// pseudo-terminal, the receiver on the master side. The owner's byte reader
// can act as a corrupting relay for a few bytes of the stream.
#include "platform/process/TiedChild.h"
#include "shared/log/Log.h"
#include "shared/tests/zmodem/ZModemFrames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool SzInstalled()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (::access((std::string(dir) + "/sz").c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The receiving owner on the pty master: buffered reads with poll for the
// time-out, writes of every byte.
class PtyReceiver : public CZModem {
public:
    explicit PtyReceiver(int fd) : m_fd(fd) {}

    // Called for every chunk read, with the stream offset of its first byte.
    std::function<void(std::uint8_t* bytes, std::size_t length, std::size_t offset)> relay;

    std::vector<std::string> created;
    std::string data;
    std::string closedData;
    int closes = 0;
    zmodem_test::Bytes sent;

protected:
    bool ZCreateFile(const char* name, bool, bool) override
    {
        created.emplace_back(name);
        data.clear();
        return true;
    }
    bool ZCloseFile(unsigned long, int) override
    {
        ++closes;
        closedData = data;
        return true;
    }
    bool ZWriteFile(const BYTE* bytes, unsigned long length) override
    {
        data.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    bool ZSendBytes(const BYTE* bytes, unsigned long length) override
    {
        sent.insert(sent.end(), bytes, bytes + length);
        while (length > 0) {
            const ssize_t n = ::write(m_fd, bytes, length);
            if (n <= 0) return false;
            bytes += n;
            length -= static_cast<unsigned long>(n);
        }
        return true;
    }
    bool ZReadByte(BYTE& out, unsigned long timeoutMs) override
    {
        if (m_next == m_end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(timeoutMs)) <= 0) return false;
            const ssize_t n = ::read(m_fd, m_buffer, sizeof m_buffer);
            if (n <= 0) return false;
            if (relay) relay(m_buffer, static_cast<std::size_t>(n), m_offset);
            m_offset += static_cast<std::size_t>(n);
            m_next = 0;
            m_end = static_cast<std::size_t>(n);
        }
        out = m_buffer[m_next++];
        return true;
    }
    bool ZPurgeInput() override
    {
        m_next = m_end = 0;
        ::tcflush(m_fd, TCIFLUSH);   // and what the pty still holds
        return true;
    }

private:
    int m_fd;
    std::uint8_t m_buffer[4096];
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::size_t m_offset = 0;
};

class ZModemSz : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SzInstalled()) GTEST_SKIP() << "sz (lrzsz) is not installed";
        m_dir = fs::temp_directory_path() / ("kovra-zmodem-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_oldLog = CLog::GetLogFileName();
        CLog::SetLogFileName((m_dir / "Application.log").string());
        ASSERT_EQ(::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);  // sz gets the slave as its line, nothing else
        ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }

    void TearDown() override
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
        m_master = m_slave = -1;
        if (!m_dir.empty()) {
            CLog::SetLogFileName(m_oldLog);
            fs::remove_all(m_dir);
        }
    }

    std::string WriteFile(const std::string& name, std::size_t size)
    {
        std::string content(size, '\0');
        std::mt19937 random(static_cast<unsigned>(size));
        for (char& c : content) c = static_cast<char>(random());
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return content;
    }

    // Starts sz on the pty slave for one file, with extra options.
    void StartSender(const std::string& name, std::vector<std::string> options = {})
    {
        platform::ChildCommand sender({"sz", "-q", "-b"});
        sender.arguments.insert(sender.arguments.end(), options.begin(), options.end());
        sender.arguments.push_back((m_dir / name).string());
        sender.descriptors = {{m_slave, STDIN_FILENO}, {m_slave, STDOUT_FILENO}};
        sender.discardErrors = true;
        std::string error;
        m_pid = platform::SpawnTiedChild(sender, error);
        ASSERT_GT(m_pid, 0) << error;
        ::close(m_slave);   // the child holds it; the master sees the end when sz exits
        m_slave = -1;
    }

    // sz may still be writing (its last data, its cancel sequence) into a
    // line nobody reads any more: the line is drained until it has exited,
    // and it is killed if it has not done so within a generous bound.
    int WaitSender()
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            char sink[4096];
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::read(m_master, sink, sizeof sink) <= 0) {
                ::poll(nullptr, 0, 20);   // hung up: sz is on its way out
            }
        }
        m_pid = -1;
        return status;
    }

    fs::path m_dir;
    std::string m_oldLog;
    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
};

TEST_F(ZModemSz, FilesArriveByteIdentical)
{
    const struct {
        const char* name;
        std::size_t size;
    } cases[] = {{"empty.bin", 0}, {"small.log", 1000}, {"large.bin", 3 * 1024 * 1024 + 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string content = WriteFile(c.name, c.size);
        StartSender(c.name);
        PtyReceiver receiver(m_master);
        EXPECT_TRUE(receiver.ZModemReceive());
        EXPECT_EQ(receiver.created, std::vector<std::string>{c.name});
        EXPECT_EQ(receiver.closes, 1);
        EXPECT_TRUE(receiver.closedData == content) << receiver.closedData.size() << " bytes of " << c.size;
        const int status = WaitSender();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

class ZModemSzCorrupted : public ZModemSz, public ::testing::WithParamInterface<std::vector<std::string>> {};

// With a window of its own, and streaming without one (the stale data then
// waiting in the line must not make the receiver give up).
INSTANTIATE_TEST_SUITE_P(SenderWindows, ZModemSzCorrupted,
                         ::testing::Values(std::vector<std::string>{"-w", "4096"}, std::vector<std::string>{}));

TEST_P(ZModemSzCorrupted, StreamIsRepositionedAndTheFileStillExact)
{
    const std::string content = WriteFile("noisy.bin", 512 * 1024);
    StartSender("noisy.bin", GetParam());
    PtyReceiver receiver(m_master);
    int corrupted = 0;
    receiver.relay = [&](std::uint8_t* bytes, std::size_t length, std::size_t offset) {
        for (std::size_t at : {100000u, 100001u, 100002u, 300000u}) {
            if (at >= offset && at < offset + length) {
                bytes[at - offset] ^= 0x5A;
                ++corrupted;
            }
        }
    };
    EXPECT_TRUE(receiver.ZModemReceive());
    EXPECT_EQ(corrupted, 4);
    int repositions = 0;
    for (const auto& header : zmodem_test::SentHeaders(receiver.sent)) {
        repositions += header.type == zmodem_test::ZRPOS && header.value > 0;
    }
    EXPECT_GE(repositions, 2);
    EXPECT_EQ(receiver.closes, 1);
    EXPECT_TRUE(receiver.closedData == content) << receiver.closedData.size() << " bytes";
    WaitSender();
}

TEST_F(ZModemSz, CancelledSessionEndsCleanly)
{
    WriteFile("big.bin", 8 * 1024 * 1024);
    StartSender("big.bin");
    PtyReceiver receiver(m_master);
    bool cancelled = false;
    const pid_t sender = m_pid;
    receiver.relay = [&](std::uint8_t*, std::size_t, std::size_t offset) {
        if (!cancelled && offset > 200000) {
            ::kill(sender, SIGTERM);   // sz sends its cancel sequence and exits
            cancelled = true;
        }
    };
    EXPECT_FALSE(receiver.ZModemReceive());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(receiver.closes, 1);
    EXPECT_LT(receiver.data.size(), 8u * 1024 * 1024);
    WaitSender();
}

}  // namespace

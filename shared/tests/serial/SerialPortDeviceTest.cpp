// The serial device on a pseudo-terminal: the machine store maps a COM port
// to the slave side, the test plays the line on the master side.
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"
#include "shared/serial/SerialPortDevice.h"
#include "shared/tests/serial/SerialTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {
namespace serial_port_device_cases {

namespace {

namespace fs = std::filesystem;
using Device = CSerialPortDevice;

// Runs the serial device against a real pseudo-terminal. The fixture opens the master side and
// maps COM7 to its slave, so bytes pass from LineSends through the driver and the device's receive
// queue to Read, and from Write back to LineReceives. A Recorder collects what the device signals,
// partly from its receive thread, so tests poll with WaitFor before they look at such results. The
// later tests cover the mapping of port numbers to device paths, and what happens when the line
// hangs up.
constexpr int kPort = 7;          // mapped to the pty
constexpr int kMissingPort = 9;   // mapped to a path that does not exist
// A ceiling in milliseconds for things that should happen, kept long for slow machines. Checks
// that nothing arrives use short waits of their own, since they sit out the full time.
constexpr Device::DWORD kWait = 10000;

// Everything the device reports through its signals.
class Recorder {
public:
    struct Error {
        int port;
        int level;
        unsigned long code;
        std::string text;
        bool operator==(const Error&) const = default;
    };

    // Errors come from the given device alone, but the open signal is connected without an object,
    // so openings and closings of other devices are recorded too. Where a Recorder is created
    // relative to another device's Open or Close therefore matters.
    explicit Recorder(Device& device)
    {
        device.ConnectErrorHandler(m_errorSlot, 128);
        device.ConnectLineErrorHandler(m_lineErrorSlot, 128);
        Device::ConnectPortOpenHandler(m_openSlot, 128);
    }

    // Returns a copy made under the lock, so the caller can compare it while the receive thread
    // goes on adding entries.
    std::vector<Error> Errors()
    {
        std::lock_guard lock(m_lock);
        return m_errors;
    }
    std::vector<std::pair<int, bool>> Opens()
    {
        std::lock_guard lock(m_lock);
        return m_opens;
    }
    // The reason given with each error, in the same order.
    std::vector<std::string> Reasons()
    {
        std::lock_guard lock(m_lock);
        return m_reasons;
    }
    std::vector<unsigned long> LineErrors()
    {
        std::lock_guard lock(m_lock);
        return m_lineErrors;
    }

private:
    // Both lists grow under one lock, which keeps entry i of the errors and entry i of the reasons
    // together. The texts are copied into strings, so the pointers need not outlive the call.
    bool OnError(int port, Device::EErrorLevel level, unsigned long code, const char* text, const char* reason)
    {
        std::lock_guard lock(m_lock);
        m_errors.push_back({port, level, code, text});
        m_reasons.emplace_back(reason);
        return false;
    }
    bool OnPortOpen(const int port, const bool open)
    {
        std::lock_guard lock(m_lock);
        m_opens.emplace_back(port, open);
        return false;
    }
    bool OnLineError(int, Device::EError error)
    {
        std::lock_guard lock(m_lock);
        m_lineErrors.push_back(error);
        return false;
    }

    std::mutex m_lock;
    std::vector<Error> m_errors;
    std::vector<std::string> m_reasons;
    std::vector<std::pair<int, bool>> m_opens;
    std::vector<unsigned long> m_lineErrors;
    // The slots are declared after the lock and the lists, so they are destroyed before the data
    // their handlers write to.
    CSlotN<Recorder, int, Device::EErrorLevel, unsigned long, const char*, const char*> m_errorSlot{this,
                                                                                                  &Recorder::OnError};
    CSlot2<Recorder, const int, const bool> m_openSlot{this, &Recorder::OnPortOpen};
    CSlot2<Recorder, int, Device::EError> m_lineErrorSlot{this, &Recorder::OnLineError};
};

class SerialPortDeviceTest : public ::testing::Test {
protected:
    // Prepares folder, settings and line in that order. A failed assertion here skips the test
    // body but not TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kovra-serial-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_configDir.emplace("KOVRA_CONFIG_DIR", m_dir.string());
        m_logFile.emplace((m_dir / "Application.log").string());
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // The slave can be opened after grantpt and unlockpt have succeeded.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        auto& store = platform::RegistryStore::Instance();
        ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, "Ports", "COM7", ::ptsname(m_master)));
        ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, "Ports", "COM9", (m_dir / "no-such-tty").string()));
    }

    // The device closes before the master, so an ordinary test does not end with a hang-up on its
    // receive thread. The log and the environment are given back before the folder they point to
    // is deleted.
    void TearDown() override
    {
        m_device.Close();
        if (m_master >= 0) ::close(m_master);
        m_configDir.reset();
        m_logFile.reset();
        fs::remove_all(m_dir);
    }

    // Returns the device's result code, 0 for success. The defaults suit most tests; the others
    // vary the port, the rate or the queue size.
    Device::DWORD OpenPort(Device& device, int port = kPort, Device::EBaudrate rate = Device::eBaud9600,
                           Device::DWORD bufferSize = 2048)
    {
        return device.Open(port, rate, Device::eDataBits8, Device::eParityNone, Device::eStopBitsOne,
                           Device::eHandshakeCtsOnly, bufferSize);
    }

    void LineSends(const std::string& bytes)
    {
        // The whole string has to go in with one write; a short count fails the test rather than
        // being continued.
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the device wrote, as far as it arrives within the wait.
    std::string LineReceives(std::size_t count)
    {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, kWait) <= 0) break;
            // Asks for no more than is still missing, so bytes beyond the count stay on the line
            // for the next call. The poll wait starts afresh for each piece.
            const ssize_t n = ::read(m_master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    void DrainLine()
    {
        char buffer[4096];
        pollfd p{m_master, POLLIN, 0};
        // Stops after 100 ms of silence, not at the first empty moment, because the driver may
        // still be moving bytes up.
        while (::poll(&p, 1, 100) > 0 && ::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }

    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        // A steady clock keeps the deadline independent of changes to the system time. The
        // condition is tested before the first sleep, so one that already holds costs no delay.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    fs::path m_dir;
    std::optional<serial_test::ScopedEnvironment> m_configDir;
    std::optional<serial_test::ScopedLogFile> m_logFile;
    // -1 means there is no master to close: either SetUp did not get one, or the test has already
    // closed it to hang up the line.
    int m_master = -1;
    Device m_device;
};

}  // namespace

TEST_F(SerialPortDeviceTest, BytesOfTheLineAreReadThroughTheQueue)
{
    Recorder recorder(m_device);
    ASSERT_EQ(OpenPort(m_device), 0u);
    EXPECT_TRUE(m_device.IsOpen());

    Device::BYTE byte = 0;
    EXPECT_FALSE(m_device.Read(byte, 0));
    EXPECT_FALSE(m_device.Read(byte, 20));
    LineSends("hello");
    char buffer[16] = {};
    EXPECT_EQ(m_device.Read(buffer, 5, kWait, kWait), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(m_device.Read(buffer, 5, 20, 20), 0u) << "stops at the first time-out";

    LineSends("xyz");
    ASSERT_TRUE(WaitFor([&] { return m_device.GetBytesReady() == 3; }));
    // A block keeps its own order when pushed back: ABC reads as ABC, unlike single bytes, which
    // come out in reverse.
    EXPECT_TRUE(m_device.Unread("ABC", 3));
    EXPECT_EQ(m_device.Read(buffer, 6, kWait, kWait), 6u);
    EXPECT_EQ(std::string(buffer, 6), "ABCxyz");

    LineSends("12");
    // Both bytes have to be in the queue first, or the zero after the purge would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return m_device.GetBytesReady() == 2; }));
    m_device.PurgeInput();
    EXPECT_EQ(m_device.GetBytesReady(), 0u);
    EXPECT_TRUE(recorder.Errors().empty());
}

TEST_F(SerialPortDeviceTest, WritesReachTheLine)
{
    ASSERT_EQ(OpenPort(m_device), 0u);
    EXPECT_TRUE(m_device.Write("AT\r", 3, 5000));
    EXPECT_EQ(LineReceives(3), "AT\r");
    const std::string block(100000, 'b');
    // The other end has to read while Write runs, since a block this large may not fit into the
    // driver's buffer and Write would then wait for room.
    std::thread reader([&] { EXPECT_EQ(LineReceives(block.size()), block); });
    EXPECT_TRUE(m_device.Write(block.data(), static_cast<Device::DWORD>(block.size()), kWait));
    reader.join();
}

// A full receive queue is reported; the bytes that do not fit wait in the
// driver and arrive once the reader has made room.
TEST_F(SerialPortDeviceTest, FullQueueIsReportedAndLosesNothing)
{
    Recorder recorder(m_device);
    // A requested size of 0 still gives a working queue. It holds 1023 bytes, as a ring of 1024
    // does, so 1500 sent bytes leave 477 outside it.
    ASSERT_EQ(OpenPort(m_device, kPort, Device::eBaud9600, 0), 0u);
    std::string sent;
    for (int i = 0; i < 1500; ++i) sent += static_cast<char>('a' + i % 26);
    LineSends(sent);
    ASSERT_TRUE(WaitFor([&] { return !recorder.LineErrors().empty(); }));
    // Compares the whole list, so a second overrun report for the same backlog would fail here.
    EXPECT_EQ(recorder.LineErrors(), std::vector<unsigned long>{Device::eErrorOverrun});
    EXPECT_EQ(m_device.GetBytesReady(), 1023u);
    std::string got(sent.size(), '\0');
    // Asks for more than the queue can hold at once: the first 1023 bytes make room, and the
    // remaining 477 have to follow in order.
    EXPECT_EQ(m_device.Read(got.data(), static_cast<Device::DWORD>(got.size()), kWait, kWait), sent.size());
    EXPECT_EQ(got, sent);

    // Pushing back into a full queue drops the newest byte and says so.
    LineSends(sent);
    ASSERT_TRUE(WaitFor([&] { return m_device.GetBytesReady() == 1023; }));
    EXPECT_FALSE(m_device.Unread('#'));
    EXPECT_EQ(recorder.LineErrors().back(), Device::eErrorOverrun);
    got.assign(1023, '\0');
    EXPECT_EQ(m_device.Read(got.data(), 1023, kWait, kWait), 1023u);
    // '#' takes the front and the byte at index 1022 is dropped, which leaves '#' and the first
    // 1022 bytes, again 1023 in all.
    EXPECT_EQ(got, "#" + sent.substr(0, 1022));

    // A purge forgets the queue and what still waits in the driver.
    LineSends(sent);
    // The 477 bytes left from the round before come first, so 1977 are under way: 1023 in the
    // queue and 954 behind it. The purge has to discard both parts, or the read below would get a
    // byte.
    ASSERT_TRUE(WaitFor([&] { return m_device.GetBytesReady() == 1023; }));
    m_device.PurgeInput();
    EXPECT_EQ(m_device.Read(got.data(), 1, 200, 200), 0u);
}

TEST_F(SerialPortDeviceTest, WriteThatCannotCompleteTimesOutAndThePortStaysUsable)
{
    Recorder recorder(m_device);
    ASSERT_EQ(OpenPort(m_device), 0u);
    // Far more than a pseudo-terminal buffers, so the write is certain to stall and run into its
    // 200 ms limit.
    const std::string block(4 * 1024 * 1024, 'w');   // nobody reads the line
    EXPECT_FALSE(m_device.Write(block.data(), static_cast<Device::DWORD>(block.size()), 200));
    ASSERT_EQ(recorder.Errors().size(), 1u);
    EXPECT_EQ(recorder.Errors()[0], (Recorder::Error{kPort, Device::eLevelWarning, 1460, "Write timeout"}));

    // Part of the block did reach the line. Without clearing it, the read below would return two
    // 'w' instead of "ok".
    DrainLine();
    EXPECT_TRUE(m_device.Write("ok", 2, 5000));
    EXPECT_EQ(LineReceives(2), "ok");
}

TEST_F(SerialPortDeviceTest, OpenAndCloseAreAnnouncedOnce)
{
    Recorder recorder(m_device);
    Device never;
    // Closing a device that was never opened must stay silent. The recorder would notice, because
    // the open signal is shared by all devices.
    never.Close();
    // Port 0 is turned down through the return value alone; unlike the failures in the next test,
    // it sends no error signal.
    EXPECT_EQ(m_device.Open(0, Device::eBaud9600, Device::eDataBits8, Device::eParityNone, Device::eStopBitsOne,
                            Device::eHandshakeNone, 0),
              20u);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_TRUE(recorder.Opens().empty());
    EXPECT_TRUE(recorder.Errors().empty());

    ASSERT_EQ(OpenPort(m_device), 0u);
    EXPECT_EQ(m_device.GetPort(), kPort);
    m_device.Close();
    m_device.Close();
    // One entry for each change of state: the second Close adds nothing, and closing also sets the
    // port number back to 0.
    const std::vector<std::pair<int, bool>> expected = {{kPort, true}, {kPort, false}};
    EXPECT_EQ(recorder.Opens(), expected);
    EXPECT_EQ(m_device.GetPort(), 0);
    Device::BYTE byte = 0;
    EXPECT_FALSE(m_device.Read(byte, 0));
    EXPECT_FALSE(m_device.Unread('x'));
}

TEST_F(SerialPortDeviceTest, FailedOpenLeavesTheDeviceClosedAndUnannounced)
{
    // Keeps COM7 occupied, so that the second row of the table meets a device in use. It is opened
    // before any Recorder exists, which keeps its announcement out of their lists.
    Device holder;
    ASSERT_EQ(OpenPort(holder), 0u);
    // The kernel refuses to open a read-only sysfs attribute for writing to
    // every user, root included: a real permission refusal.
    const std::string refused = "/sys/kernel/uevent_seqnum";
    constexpr int kRefusedPort = 11;
    ASSERT_TRUE(serial_ports::SetDevicePath(kRefusedPort, refused));
    const struct {
        int port;
        Device::EBaudrate rate;
        unsigned long code;
        const char* text;
        // Compared as a prefix, so the device may add further detail after it.
        std::string reason;  // how it begins
    } cases[] = {
        {kMissingPort, Device::eBaud9600, 2, "Unable to open device", "No such file or directory"},
        {kPort, Device::eBaud9600, 5, "Unable to open device", "The device is in use by another program"},
        {kRefusedPort, Device::eBaud9600, 5, "Unable to open device",
         "Permission denied: your user may not open this device. Add the user to the group that owns it, on "
         "Debian 'dialout'"},
    };
    for (const auto& c : cases) {
        // The sysfs file is missing on some systems, for example in containers or with other
        // kernels; the row is then left out.
        if (c.port == kRefusedPort && !fs::exists(refused)) continue;
        Device device;
        Recorder recorder(device);
        EXPECT_EQ(OpenPort(device, c.port, c.rate), c.code) << c.port;
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(recorder.Errors(), (std::vector<Recorder::Error>{{c.port, 0, c.code, c.text}}));
        ASSERT_EQ(recorder.Reasons().size(), 1u);
        EXPECT_EQ(recorder.Reasons()[0].substr(0, c.reason.size()), c.reason);
        // Closing after a failed open must not announce a closing for an opening that was never
        // announced.
        device.Close();
        EXPECT_TRUE(recorder.Opens().empty());
    }
    // Has to come before the next Recorder, which would otherwise record this closing, and before
    // the next Open, which needs COM7 free.
    holder.Close();
    // SetUp rewrites just COM7 and COM9, so this extra name is removed by hand.
    platform::RegistryStore::Instance().DeleteValue(platform::Hive::LocalMachine, "Ports",
                                                    serial_ports::PortName(kRefusedPort));

    Recorder recorder(m_device);
    // Here the device itself can be opened and the failure comes from the settings, so the device
    // has to end up closed again.
    EXPECT_EQ(OpenPort(m_device, kPort, static_cast<Device::EBaudrate>(12345)), 87u);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_EQ(recorder.Errors(), (std::vector<Recorder::Error>{{kPort, 0, 87, "Unable to set DCB information"}}));
    EXPECT_TRUE(recorder.Opens().empty());
}

// A pseudo-terminal has no modem lines: line operations neither fail nor
// report errors.
TEST_F(SerialPortDeviceTest, LinesOfAPseudoTerminalAreNotAvailableWithoutErrors)
{
    Recorder recorder(m_device);
    ASSERT_EQ(OpenPort(m_device), 0u);
    EXPECT_EQ(m_device.SetDTR(false), 0u);
    EXPECT_EQ(m_device.SetDTR(true), 0u);
    EXPECT_EQ(m_device.SetRTS(true), 0u);
    EXPECT_EQ(m_device.SetHandshake(Device::eHandshakeHardware), 0u);
    for (auto get : {&Device::GetCTS, &Device::GetDSR, &Device::GetRing, &Device::GetRLSD}) {
        // Starts as true so that the false below proves the getter stored a value and did not
        // merely return 0.
        bool on = true;
        EXPECT_EQ((m_device.*get)(on), 0u);
        EXPECT_FALSE(on);
    }
    EXPECT_EQ(m_device.Break(10), 0u);
    // Hardware handshake is on and CTS reads as off at this point, yet the byte still has to go
    // out.
    EXPECT_TRUE(m_device.Write("x", 1, 5000));
    EXPECT_TRUE(recorder.Errors().empty());
}

TEST_F(SerialPortDeviceTest, PortMapAndEnumeration)
{
    // COM3 has no mapping here, so it falls back to the built-in port one number lower, ttyS2.
    EXPECT_EQ(serial_ports::DevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(serial_ports::DevicePath(kPort), ::ptsname(m_master));
    // COM9 is mapped as well, but its path does not exist, so it is not listed.
    EXPECT_EQ(Device::EnumeratePorts(), std::vector<std::string>{"COM7"});

    EXPECT_EQ(Device::CheckPort(kPort), Device::ePortAvailable);
    EXPECT_EQ(Device::CheckPort(kMissingPort), Device::ePortNotPresent);
    ASSERT_EQ(OpenPort(m_device), 0u);
    EXPECT_EQ(Device::CheckPort(kPort), Device::ePortInUse);
}

// The system's devices get names of their own: a built-in port its own
// number when free, any other device the lowest free one; a device a name
// already stands for gets none.
TEST(PortMapTest, NewDevicesTakeTheirOwnNumberOrTheLowestFreeOne)
{
    using Names = std::map<int, std::string>;
    // Each row gives the names already in use, the devices found and the names to be added. In the
    // first row ttyS0 gets 1 although ttyUSB0 is listed before it, so built-in ports go first; the
    // others then take 2 and 3. In the third row ttyS6 would be 7, which is taken, so it gets 1
    // and ttyUSB0 gets 2.
    const struct {
        const char* what;
        Names named;
        std::vector<std::string> devices;
        Names given;
    } cases[] = {
        {"fresh machine", {}, {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM0"},
         {{1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyACM0"}}},
        {"built-in port keeps its number above a gap", {}, {"/dev/ttyS3"}, {{4, "/dev/ttyS3"}}},
        {"own number taken by hand", {{7, "/tmp/sim/COM7"}}, {"/dev/ttyS6", "/dev/ttyUSB0"},
         {{1, "/dev/ttyS6"}, {2, "/dev/ttyUSB0"}}},
        {"already named", {{3, "/dev/ttyUSB0"}, {1, "/dev/ttyS0"}}, {"/dev/ttyS0", "/dev/ttyUSB0"}, {}},
        {"named device gone: its name stays taken", {{1, "/dev/ttyUSB0"}}, {"/dev/ttyUSB1"}, {{2, "/dev/ttyUSB1"}}},
        {"listed twice", {}, {"/dev/ttyACM0", "/dev/ttyACM0"}, {{1, "/dev/ttyACM0"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serial_ports::NamesForNewDevices(c.named, c.devices), c.given) << c.what;
    }
}

// At each start the same devices keep the names they were given; the
// simulator's port, mapped by hand through a link, is not named again.
TEST_F(SerialPortDeviceTest, SystemDevicesAreNamedOnceAndKeepTheirNames)
{
    const fs::path link = m_dir / "COM7";
    fs::create_symlink(::ptsname(m_master), link);
    ASSERT_TRUE(platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, "Ports", "COM7",
                                                              link.string()));
    const int other = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::grantpt(other), 0);
    ASSERT_EQ(::unlockpt(other), 0);
    // ptsname may reuse one buffer for its result, so each name is copied into a string before the
    // next call.
    const std::vector<std::string> system {::ptsname(m_master), ::ptsname(other)};

    // The first terminal is recognised behind the link as COM7. The second has no number of its
    // own and takes the lowest free one, 1.
    EXPECT_EQ(serial_ports::NameNewDevices(system), std::vector<int> {1});
    EXPECT_EQ(serial_ports::DevicePath(1), ::ptsname(other));
    EXPECT_EQ(serial_ports::NameNewDevices(system), std::vector<int> {});
    // COM9 is missing from the result because nothing exists at its path.
    EXPECT_EQ(serial_ports::MappedPorts(), (std::vector<int> {1, kPort}));
    EXPECT_TRUE(serial_ports::IsSerialDevice(link.string()));
    const fs::path plain = m_dir / "plain-file";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when it is checked.
    std::ofstream(plain) << "not a port";
    EXPECT_FALSE(serial_ports::IsSerialDevice(plain.string()));
    ::close(other);
}

// A line that hangs up is reported once, not on every retry, and the device
// still closes cleanly.
TEST_F(SerialPortDeviceTest, HungUpLineIsReportedOnce)
{
    Recorder recorder(m_device);
    ASSERT_EQ(OpenPort(m_device), 0u);
    ::close(m_master);
    // Keeps TearDown from closing the same descriptor number again.
    m_master = -1;
    ASSERT_TRUE(WaitFor([&] { return !recorder.Errors().empty(); }));
    // Gives repeated reports time to show up; checking at once would pass even if each retry sent
    // its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // several retries
    ASSERT_EQ(recorder.Errors().size(), 1u);
    EXPECT_EQ(recorder.Errors()[0].text, "Unable to read serial data");
    EXPECT_EQ(recorder.Reasons(), std::vector<std::string> {"Input/output error"});
    // The line is gone for good: so is every later operation on it.
    EXPECT_TRUE(m_device.IsGone());
    m_device.Close();
    EXPECT_EQ(recorder.Opens().back(), (std::pair<int, bool>{kPort, false}));
}

// A slot on the receive thread can neither close nor reopen the port: the
// device stays open and usable, and closes normally afterwards.
TEST_F(SerialPortDeviceTest, ReceiveThreadSlotCannotCloseOrReopenThePort)
{
    struct ReopeningSlot {
        Device& device;
        std::atomic<int> calls{0};
        std::atomic<unsigned long> openResult{0};
        bool OnError(int, Device::EErrorLevel, unsigned long, const char*, const char*)
        {
            // Tries once, on the first report. The result is stored before calls is raised, so the
            // test thread finds it in place as soon as it sees calls above zero.
            if (calls == 0) {
                device.Close();
                openResult = device.Open(kPort, Device::eBaud9600, Device::eDataBits8, Device::eParityNone,
                                         Device::eStopBitsOne, Device::eHandshakeNone, 0);
            }
            ++calls;
            return false;
        }
    } reopening{m_device};
    CSlotN<ReopeningSlot, int, Device::EErrorLevel, unsigned long, const char*, const char*> slot{
        &reopening, &ReopeningSlot::OnError};
    m_device.ConnectErrorHandler(slot, 128);
    ASSERT_EQ(OpenPort(m_device), 0u);
    ::close(m_master);   // the receive thread reports the hang-up
    m_master = -1;
    ASSERT_TRUE(WaitFor([&] { return reopening.calls > 0; }));
    // Open answers 170 on the receive thread, and the open state and port number below show that
    // Close had no effect there either.
    EXPECT_EQ(reopening.openResult, 170u);
    EXPECT_TRUE(m_device.IsOpen());
    EXPECT_EQ(m_device.GetPort(), kPort);
    // The same call from the test's own thread does close the port.
    m_device.Close();
    EXPECT_FALSE(m_device.IsOpen());
}

}  // namespace serial_port_device_cases
}  // namespace

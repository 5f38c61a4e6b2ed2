// The TrackBox download: entries cut across arbitrary block sizes, bad
// entries marking data loss, and a whole file sent by sz (lrzsz) over a
// pseudo-terminal, kept byte for byte and logged once per entry.
#include "drevant/engine/downloads/TrackBoxDownload.h"
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"
#include "tools/unitsim/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>

namespace drevant_test {
namespace {

// The receiver's file operations, reachable without a line.
class OpenTrackBox : public drevant::CTrackBoxDownload {
public:
    using CTrackBoxDownload::CTrackBoxDownload;
    using CTrackBoxDownload::ZCloseFile;
    using CTrackBoxDownload::ZCreateFile;
    using CTrackBoxDownload::ZWriteFile;
};

// Each test takes its context from here, so the download under test always belongs to a Track Box
// call of the one unit kUnit, whose weekly files are checked afterwards.
class TrackBoxDownloadTest : public DownloadTest {
protected:
    drevant::UnitLogDownloadContext TrackBoxContext()
    {
        auto context = Context(std::make_unique<CCallRequest>(kUnit, "0123", CVehicle::eTrackBox));
        return context;
    }
};

TEST_F(TrackBoxDownloadTest, EntriesAreCutAcrossBlocksAndBadOnesMarkDataLoss)
{
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        // The sizes must add up to the length of the joined entries, because the write loop moves
        // through the data by them without a bounds check.
        std::vector<std::size_t> blocks;  // sizes the data arrives in
        int good;
        bool dataLoss;
    };
    // An entry is 32 bytes. In the first case the 20-byte block ends inside entry 1; the 44-byte
    // block brings its last 12 bytes and all 32 of entry 2. In the third, byte 50 falls 18 bytes
    // into the bad entry. In the last, 42 is one entry plus 10 bytes.
    const Case cases[] = {
        {"20 then 44 bytes", {TrackBoxEntry(1), TrackBoxEntry(2)}, {20, 44}, 2, false},
        {"byte by byte", {TrackBoxEntry(1), TrackBoxEntry(2), TrackBoxEntry(3)}, std::vector<std::size_t>(96, 1), 3,
         false},
        {"a bad entry between good ones", {TrackBoxEntry(1), TrackBoxEntry(2, true), TrackBoxEntry(3)}, {50, 46}, 2,
         true},
        {"a trailing partial entry is no record", {TrackBoxEntry(1), TrackBoxEntry(2).substr(0, 10)}, {42}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data;
        for (const std::string& entry : c.entries) data += entry;
        auto context = TrackBoxContext();
        {
            OpenTrackBox download(context);
            ASSERT_TRUE(download.ZCreateFile("whatever", true, false));
            std::size_t at = 0;
            for (std::size_t size : c.blocks) {
                EXPECT_TRUE(download.ZWriteFile(reinterpret_cast<const std::uint8_t*>(data.data()) + at, size));
                at += size;
            }
            EXPECT_TRUE(download.ZCloseFile(0, 0));
            EXPECT_EQ(download.HasDataLoss(), c.dataLoss);
            // The file holds the raw bytes as they came, so the bad entry and the trailing partial
            // one are expected in it too, although neither counts as good.
            EXPECT_EQ(drevant::test::ReadFileBytes(download.GetFileName()), data);
        }
        EXPECT_EQ(m_notification->GetReceivedGoodMsgCount(), c.good);
    }
}

TEST_F(TrackBoxDownloadTest, RealTimeSeesFirstEveryFiftiethAndNewest)
{
    auto context = TrackBoxContext();
    {
        OpenTrackBox download(context);
        ASSERT_TRUE(download.ZCreateFile("log", true, false));
        for (int i = 0; i < 120; ++i) {
            const std::string entry = TrackBoxEntry(i);
            download.ZWriteFile(reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size());
        }
        // Record n is written with i = n - 1, so these are i = 0, 50 and 100; the next would be
        // record 151, beyond the 120 sent.
        EXPECT_EQ(TakeRealTime().size(), 3u);  // records 1, 51 and 101
        download.ZCloseFile(0, 0);
        EXPECT_EQ(TakeRealTime(), std::vector<std::uint16_t> {420});  // the newest, as a real-time fix
    }
    // Real time sees a selection only; the weekly files must hold all 120 records.
    EXPECT_EQ(WeeklyClasses(kUnit), std::vector<std::uint16_t>(120, kTrackBox));
}

TEST_F(TrackBoxDownloadTest, FileSentBySzArrivesWholeAndIsLoggedOnce)
{
    if (!SzInstalled()) GTEST_SKIP() << "sz (lrzsz) is not installed";
    // The pty's master side stands for the unit's end of the call.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Raw mode keeps the terminal from echoing, translating line ends or acting on control bytes,
    // any of which would spoil a binary transfer.
    termios raw {};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    // COM5 is mapped to the slave side of the pty, and this must be in place before the port is
    // initialised.
    platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, serial_ports::kPortsKey, "COM5",
                                                  ::ptsname(master));
    drevant::CModemPort port("COM5");
    ASSERT_NE(port.InitialiseCommPort(9600), 0);

    std::string data;
    for (int i = 0; i < 70; ++i) data += TrackBoxEntry(i, i == 33);
    const std::string source = (m_dir / "unit.log").string();
    // The temporary stream closes at the end of this statement, so the file is complete before sz
    // opens it.
    std::ofstream(source, std::ios::binary) << data;

    std::string error;
    const pid_t pid = unitsim::SpawnOnLine(master, {"sz", "-q", "-b", source}, error);
    ASSERT_GT(pid, 0) << error;

    auto context = TrackBoxContext();
    context.port = &port;
    // Declared outside the block because the file is read while the download, which knows its
    // name, still exists, and compared after it is gone.
    std::string kept;
    {
        drevant::CTrackBoxDownload download(context);
        EXPECT_EQ(download.Download(), 14);  // one bad entry: data loss
        kept = drevant::test::ReadFileBytes(download.GetFileName());
    }
    int status = 0;
    // Gives sz up to 500 waits of 10 ms, about 5 seconds, to exit by itself.
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(10000);
    // Zero means sz is still running. If the loop already reaped it, waitpid returns -1 here and
    // nothing is killed.
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(master);
    EXPECT_EQ(kept, data);
    EXPECT_EQ(m_notification->GetCompletionState(), 14);
    // 70 entries less the bad one at i = 33.
    EXPECT_EQ(WeeklyClasses(kUnit), std::vector<std::uint16_t>(69, kTrackBox));
}

}  // namespace
}  // namespace drevant_test

/*
 * Drives the platform's file helpers against a real file system: locked opens, atomic replacement,
 * whole and partial reads, the sweep of stale temporaries and the CR LF text writer. The fixture
 * gives a test its own empty folder, so counting directory entries shows whether a temporary or
 * probe was left. Failures come from missing folders, permission bits, a lowered file size limit
 * or an injected write error. The last two act on the whole process, so scope objects undo them
 * before later checks write again.
 */
#include "platform/files/CrLfTextWriter.h"
#include "platform/files/ExclusiveFile.h"
#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::CrLfTextWriter;
using platform::ExclusiveFile;
using platform::ReadFileTail;
using platform::ReadWholeFile;
using platform::WriteFileAtomically;
using platform::Flush;
using platform::FileWrite;
using platform::ReplaceFileAtomically;
using Access = ExclusiveFile::Access;
using Disposition = ExclusiveFile::Disposition;
using OpenResult = ExclusiveFile::OpenResult;
using namespace std::chrono_literals;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in the buffer itself, so the pattern has to be a writable
        // string, and m_dir is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "kovra-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(FilesTest, SecondOpenFromAnotherThreadFailsUntilTheFirstCloses)
{
    fs::path path = m_dir / "shared.dat";
    ExclusiveFile first;
    ASSERT_EQ(first.Open(path, Access::ReadWrite, Disposition::OpenOrCreate), OpenResult::Opened);

    // The outer lambda returns with the task still running, so the inner one copies what it uses;
    // references to retries and interval would dangle. The task's own ExclusiveFile is destroyed
    // before the future becomes ready, so an opener that has answered holds no lock.
    auto openElsewhere = [&](int retries, std::chrono::milliseconds interval) {
        return std::async(std::launch::async, [=] {
            ExclusiveFile second;
            return second.Open(path, Access::Read, Disposition::OpenExisting, retries, interval);
        });
    };
    EXPECT_EQ(openElsewhere(3, 1ms).get(), OpenResult::Locked);

    // Released while the second opener is still retrying.
    auto waiting = openElsewhere(2000, 5ms);
    // The waiting opener may retry for about 2000 x 5 ms = 10 seconds, far longer than this pause,
    // so a slow machine does not turn the wait into Locked.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(first.Close());
    EXPECT_EQ(waiting.get(), OpenResult::Opened);
    EXPECT_EQ(openElsewhere(0, 0ms).get(), OpenResult::Opened);
}

TEST_F(FilesTest, OpenDispositions)
{
    fs::path path = m_dir / "d.dat";
    ExclusiveFile file;
    EXPECT_EQ(file.Open(path, Access::ReadWrite, Disposition::OpenExisting), OpenResult::NotFound);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Open(m_dir / "missing" / "x", Access::ReadWrite, Disposition::OpenOrCreate),
              OpenResult::NotFound);

    ASSERT_EQ(file.Open(path, Access::ReadWrite, Disposition::OpenOrCreate), OpenResult::Opened);
    ASSERT_TRUE(file.Write("abc"));
    // The object is still open here. Open has to release the file it holds first, or it would meet
    // its own lock; the 3 bytes then show that OpenOrCreate keeps the content.
    ASSERT_EQ(file.Open(path, Access::ReadWrite, Disposition::OpenOrCreate), OpenResult::Opened);
    EXPECT_EQ(file.Size(), 3u);
    ASSERT_EQ(file.Open(path, Access::ReadWrite, Disposition::CreateAlways), OpenResult::Opened);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_FALSE(ExclusiveFile().Write("x"));
}

TEST_F(FilesTest, CreateAlwaysDoesNotEmptyAFileSomeoneHolds)
{
    fs::path path = m_dir / "held.dat";
    ExclusiveFile holder;
    ASSERT_EQ(holder.Open(path, Access::ReadWrite, Disposition::CreateAlways), OpenResult::Opened);
    ASSERT_TRUE(holder.Write("keep"));
    ExclusiveFile other;
    // CreateAlways may empty the file only once the lock is held. Truncating as part of the open
    // itself would wipe the holder's 4 bytes even though the answer is Locked.
    EXPECT_EQ(other.Open(path, Access::ReadWrite, Disposition::CreateAlways), OpenResult::Locked);
    EXPECT_EQ(holder.Size(), 4u);
}

TEST_F(FilesTest, ReadWriteSeekTruncate)
{
    ExclusiveFile file;
    ASSERT_EQ(file.Open(m_dir / "rw.dat", Access::ReadWrite, Disposition::CreateAlways), OpenResult::Opened);
    ASSERT_TRUE(file.Write("0123456789"));
    EXPECT_EQ(file.Position(), 10u);
    EXPECT_EQ(file.Seek(-4, ExclusiveFile::Origin::End), 6u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);  // short only at the end
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // The position is 10, so -1 counted from there or from the end would be a valid 9; no result
    // means that an offset without an origin counts from the start.
    EXPECT_FALSE(file.Seek(-1).has_value());
    ASSERT_TRUE(file.Truncate(3));
    EXPECT_EQ(file.Size(), 3u);
    EXPECT_TRUE(file.Sync());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadWholeFile(m_dir / "rw.dat"), "012");
}

TEST_F(FilesTest, ReadOnlyFileRefusesWrites)
{
    ASSERT_TRUE(WriteFileAtomically(m_dir / "ro.dat", "x"));
    ExclusiveFile file;
    ASSERT_EQ(file.Open(m_dir / "ro.dat", Access::Read, Disposition::OpenExisting), OpenResult::Opened);
    EXPECT_FALSE(file.Write("y"));
    EXPECT_FALSE(file.Truncate(0));
}

// Flushed or not (the file's names then swapped with the temporary's), a
// replacement leaves the new content under the name, keeps the mode and
// leaves nothing else behind.
TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporary)
{
    for (const Flush flush : {Flush::ToDisk, Flush::None}) {
        SCOPED_TRACE(flush == Flush::ToDisk ? "flushed" : "not flushed");
        const fs::path folder = m_dir / (flush == Flush::ToDisk ? "flushed" : "not-flushed");
        fs::create_directory(folder);
        const fs::path path = folder / "settings.txt";
        ASSERT_TRUE(WriteFileAtomically(path, "old", std::nullopt, flush));
        // The length is given because the literal holds a zero byte: 3 + 1 + 5 = 9. Without it the
        // string would end at "new".
        ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0bytes", 9), std::nullopt, flush));
        EXPECT_EQ(ReadWholeFile(path), std::string("new\0bytes", 9));
        // A replacement is a new file under the old name, so the former mode, here 0640, has to be
        // carried over when std::nullopt is passed.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_TRUE(WriteFileAtomically(path, "", std::nullopt, flush));
        EXPECT_EQ(ReadWholeFile(path), "");
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

TEST_F(FilesTest, AtomicWriteWithAModeGivesExactlyThatMode)
{
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::path path = m_dir / "secrets.dat";
    ASSERT_TRUE(WriteFileAtomically(path, "new", ownerOnly));
    EXPECT_EQ(fs::status(path).permissions(), ownerOnly);
    // A mode passed in wins over that of the file being replaced: 0777 before, 0600 after.
    fs::permissions(path, fs::perms::all);
    ASSERT_TRUE(WriteFileAtomically(path, "replaced", ownerOnly));
    EXPECT_EQ(fs::status(path).permissions(), ownerOnly);
    EXPECT_EQ(ReadWholeFile(path), "replaced");
}

// Lowers the file size limit of the process for one scope; writes past it
// fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limits are kept whole and only the soft one is lowered: an unprivileged process
        // cannot raise its hard limit again, so the destructor could not restore it.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ ends the process by default. It is ignored before the limit is lowered, so that
        // no write meets the low limit with the default action in place.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // The limit is restored first and the handler second, the reverse of the constructor, so
        // that the signal stays ignored for as long as the low limit holds.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(FilesTest, FailedAtomicWriteLeavesTheOldFile)
{
    EXPECT_FALSE(WriteFileAtomically(m_dir / "missing" / "x.txt", "data"));
    EXPECT_FALSE(fs::exists(m_dir / "missing"));

    // A folder in the way of the rename (never swapped with it either).
    fs::create_directory(m_dir / "folder");
    // A plain rename of a file onto a folder fails by itself, whereas a swap of names on Linux can
    // exchange the two, so the unflushed way needs its own refusal.
    for (const Flush flush : {Flush::ToDisk, Flush::None})
        EXPECT_FALSE(WriteFileAtomically(m_dir / "folder", "data", std::nullopt, flush));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));

    // Writing the temporary file fails (a file size limit holds even for root).
    fs::path path = m_dir / std::string(240, 'n');  // a long name, near the folder-entry limit
    // 240 bytes leave 15 of the usual 255 for what a temporary's name adds. The old content is
    // written before the limit comes into force.
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    {
        // Only 2 of the 11 new bytes fit, so the write starts and then fails part-way.
        FileSizeLimit limit(2);
        EXPECT_FALSE(WriteFileAtomically(path, "new content"));
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    fs::remove(path);

    // Root passes over permission bits, so the write would succeed there. For others, a folder
    // without write permission takes no temporary, though the existing file could still be
    // written.
    if (::geteuid() != 0) {
        fs::path path = m_dir / "kept.txt";
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(WriteFileAtomically(path, "new"));
        // Write permission comes back before TearDown, which could not remove the folder's entries
        // without it.
        fs::permissions(m_dir, fs::perms::owner_all);
        EXPECT_EQ(ReadWholeFile(path), "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), ::geteuid() != 0 ? 2 : 1);
}

TEST_F(FilesTest, AFailedWriteSaysWhichStepFailedAndWhy)
{
    const FileWrite noFolder = ReplaceFileAtomically(m_dir / "missing" / "x.txt", "data");
    EXPECT_FALSE(noFolder);
    EXPECT_EQ(noFolder.reason,
              "no new file can be made in " + (m_dir / "missing").string() + ": No such file or directory");

    fs::create_directory(m_dir / "folder");
    EXPECT_EQ(ReplaceFileAtomically(m_dir / "folder", "data").reason,
              "it cannot replace the former file: Is a directory");
    {
        FileSizeLimit limit(2);
        EXPECT_EQ(ReplaceFileAtomically(m_dir / "big.txt", "new content").reason,
                  "it cannot be written: File too large");
    }
    const FileWrite written = ReplaceFileAtomically(m_dir / "fine.txt", "data");
    EXPECT_TRUE(written);
    EXPECT_EQ(written.reason, "");
}

TEST_F(FilesTest, AFolderIsWritableWhenAFileCanBeMadeInItAndWrittenWhenItTakesBytes)
{
    EXPECT_EQ(platform::WhyFolderIsNotWritable(m_dir), std::nullopt);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 0) << "the probe is gone";
    {
        // A file can be made but takes no bytes, as on a full disk.
        FileSizeLimit limit(1);
        // WhyFolderIsNotWritable asks only whether a file can be made, while TryWritingIn also
        // writes to it. The limit of 1 makes that fail because the probe writes more than one
        // byte.
        EXPECT_EQ(platform::WhyFolderIsNotWritable(m_dir), std::nullopt);
        EXPECT_EQ(platform::TryWritingIn(m_dir).reason, "no file can be written in " + m_dir.string() + ": File too large");
    }
    {
        const platform::ScopedWriteError diskFull(ENOSPC);
        const FileWrite probe = platform::TryWritingIn(m_dir);
        // OutOfSpace goes by the error and not by the mere failure: the missing folder below fails
        // too, but answers false.
        EXPECT_TRUE(probe.OutOfSpace());
        EXPECT_EQ(probe.reason, "no file can be written in " + m_dir.string() + ": No space left on device");
        const FileWrite replaced = ReplaceFileAtomically(m_dir / "x.txt", "data");
        EXPECT_TRUE(replaced.OutOfSpace());
        EXPECT_FALSE(fs::exists(m_dir / "x.txt"));
    }
    EXPECT_FALSE(ReplaceFileAtomically(m_dir / "missing" / "x.txt", "data").OutOfSpace());
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 0) << "no probe is left";
    EXPECT_EQ(platform::WhyFolderIsNotWritable(m_dir / "missing"),
              "no new file can be made in " + (m_dir / "missing").string() + ": No such file or directory");
    // sysfs refuses new files even to root.
    EXPECT_EQ(platform::WhyFolderIsNotWritable("/sys"), "no new file can be made in /sys: Permission denied");
}

TEST_F(FilesTest, ReadWholeFileOfMissingOrFolderIsNothing)
{
    EXPECT_FALSE(ReadWholeFile(m_dir / "none").has_value());
    EXPECT_FALSE(ReadWholeFile(m_dir).has_value());
    std::string big(100000, 'k');
    ASSERT_TRUE(WriteFileAtomically(m_dir / "big", big));
    EXPECT_EQ(ReadWholeFile(m_dir / "big"), big);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadRegularFile(m_dir / "big", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
}

// Only regular files are read: a named pipe with no writer and a device
// that never ends are refused at once, saying what they are; a file larger
// than the limit is refused before it is read.
TEST_F(FilesTest, ReadRegularFileRefusesWhatIsNoFileAndWhatIsTooLarge)
{
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero");
    ASSERT_TRUE(WriteFileAtomically(m_dir / "ten", "0123456789"));
    const struct {
        fs::path path;
        std::size_t limit;
        std::string reason;
        int error;
    } cases[] = {
        {m_dir / "pipe", platform::kMaxWholeFileBytes, "it is a named pipe (FIFO), not a file", EINVAL},
        {m_dir / "zero", platform::kMaxWholeFileBytes,
         "it is a link to /dev/zero, which is a character device, not a file", EINVAL},
        {"/dev/zero", platform::kMaxWholeFileBytes, "it is a character device, not a file", EINVAL},
        {m_dir, platform::kMaxWholeFileBytes, "it is a folder, not a file", EINVAL},
        {m_dir / "ten", 9, "it holds 10 bytes, more than any such file does (at most 9)", EFBIG},
        {m_dir / "none", platform::kMaxWholeFileBytes, "No such file or directory", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The string starts filled so that the last check proves a refusal clears it; a caller
        // then cannot take old bytes for the file's.
        std::string content = "left over";
        const platform::WholeFileRead read = platform::ReadRegularFile(c.path, content, c.limit);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(content, "");
    }
    std::string content;
    // The limit is inclusive: 10 bytes pass with a limit of 10, and the table above has them
    // refused with 9.
    EXPECT_TRUE(platform::ReadRegularFile(m_dir / "ten", content, 10));
    EXPECT_EQ(content, "0123456789");
}

// The pid of a process that has ended (and been reaped).
pid_t DeadPid()
{
    pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stream buffers copied from the parent, which exit
        // would run and flush a second time.
        _exit(0);
    }
    // Until it is reaped, an ended child keeps its pid as a zombie and would still look alive to a
    // check by signal.
    waitpid(child, nullptr, 0);
    return child;
}

// A save killed half-way leaves ".<name>.<pid>.<n>.tmp"; the next process to
// read or save that file removes those of dead writers, and nothing else.
TEST_F(FilesTest, StaleTemporariesOfDeadWritersAreRemovedOnFirstUse)
{
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".user.reg." + dead + ".0.tmp", true},
        {".user.reg." + dead + ".17.tmp", true},
        {".machine.reg." + dead + ".3.tmp", true},
        {".user.reg." + alive + ".5.tmp", false},  // a save still running
        {".user.reg." + dead + ".x.tmp", false},   // not a name of ours
        {".user.reg.tmp", false},
        {"user.reg." + dead + ".0.tmp", false},
        {".other." + dead + ".0.tmp", false},  // another file's, left to its own use
    };
    // The leftovers are laid down before user.reg or machine.reg is first used, since the sweep
    // comes with that first use, and with a plain stream, which sets off no sweep.
    for (const Case& c : cases) {
        std::ofstream(m_dir / c.name) << "partial";
    }
    ASSERT_TRUE(WriteFileAtomically(m_dir / "user.reg", "saved"));
    EXPECT_FALSE(ReadWholeFile(m_dir / "machine.reg").has_value());  // a read sweeps too, even of a missing file
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(m_dir / c.name), !c.removed) << c.name;
    }
}

TEST_F(FilesTest, FileTailIsBounded)
{
    const fs::path path = m_dir / "log";
    ASSERT_TRUE(WriteFileAtomically(path, "0123456789"));
    struct Case {
        std::size_t maxBytes;
        std::string bytes;
        bool wholeFile;
    };
    // Of 10 bytes, a bound of 4 gives the last four and says the file is not whole; exactly 10
    // still counts as whole. A bound of 0 is a successful empty read, unlike a missing file, which
    // gives no value.
    const Case cases[] = {{100, "0123456789", true}, {10, "0123456789", true}, {4, "6789", false}, {0, "", false}};
    for (const Case& c : cases) {
        const auto tail = ReadFileTail(path, c.maxBytes);
        ASSERT_TRUE(tail.has_value()) << c.maxBytes;
        EXPECT_EQ(tail->bytes, c.bytes);
        EXPECT_EQ(tail->wholeFile, c.wholeFile) << c.maxBytes;
    }
    EXPECT_FALSE(ReadFileTail(m_dir / "none", 10).has_value());
    EXPECT_FALSE(ReadFileTail(m_dir, 10).has_value());
}

TEST_F(FilesTest, TextWriterEndsLinesWithCrLf)
{
    fs::path path = m_dir / "out.txt";
    CrLfTextWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.WriteLine("one"));
    // The \n inside the text becomes \r\n, but Write adds no ending, so "three" stays open until
    // the empty WriteLine ends it.
    EXPECT_TRUE(writer.Write("two\nthree"));
    EXPECT_TRUE(writer.WriteLine());
    EXPECT_TRUE(writer.WriteLine(std::string(70000, 'x')));  // past the buffer
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadWholeFile(path), "one\r\ntwo\r\nthree\r\n" + std::string(70000, 'x') + "\r\n");

    ASSERT_TRUE(writer.Open(path, CrLfTextWriter::Mode::Append));
    EXPECT_TRUE(writer.WriteLine("four"));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadWholeFile(path)->substr(ReadWholeFile(path)->size() - 6), "four\r\n");
}

TEST_F(FilesTest, TextWriterReportsFailures)
{
    CrLfTextWriter writer;
    EXPECT_FALSE(writer.Open(m_dir / "missing" / "out.txt"));
    EXPECT_FALSE(writer.WriteLine("lost"));
    EXPECT_FALSE(writer.Close());

    if (fs::exists("/dev/full")) {
        ASSERT_TRUE(writer.Open("/dev/full", CrLfTextWriter::Mode::Append));
        // /dev/full opens normally and fails writes with ENOSPC. A short line only reaches the
        // buffer, so the error first shows at Close, whose answer a caller has to check.
        writer.WriteLine("lost");  // buffered
        EXPECT_FALSE(writer.Close());
    }
}

}  // namespace

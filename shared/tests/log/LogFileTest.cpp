// The capped log file: a drop of the oldest lines, ended by a crash at any
// of its steps, leaves a whole log (the old one or the new one); over many
// drops the file holds exactly the newest lines the cap keeps, with never
// more than the next file beside it; a drop that cannot be written leaves
// the old log as it was; where the file system cannot exchange two names,
// the drops rename over the log and keep the same lines.
#include "shared/log/LogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using SwapStep = CLogFile::SwapStep;

// From here on this process's file systems answer an exchange of two names
// as those that cannot do one do (renameat2 with RENAME_EXCHANGE fails with
// EINVAL); every other call goes through. False when the filter cannot be set.
bool RefuseNameExchanges()
{
#if defined(__x86_64__)
    constexpr unsigned kThisArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kThisArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kThisArch, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),  // flags (low half)
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kovra-logfile-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "Application.log").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A full log of "old 1" to "old 550".
    std::vector<std::string> WriteFullLog() const
    {
        std::vector<std::string> lines;
        std::ofstream out(m_path, std::ios::binary);
        for (std::size_t i = 1; i <= CLogFile::kMaxLines; ++i) {
            lines.push_back("old " + std::to_string(i));
            out << lines.back() << "\r\n";
        }
        return lines;
    }
    std::vector<std::string> Lines() const
    {
        const std::optional<CLogContent> log = ReadLogFile(m_path);
        EXPECT_TRUE(log.has_value());
        return log ? log->lines : std::vector<std::string> {};
    }
    std::size_t FilesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    // How a child that refuses name exchanges found the drops.
    enum class Outcome { Kept, NoFilter, FilterNotInPlace, EntryRefused, LinesWrong, NextFileLeft, NotRenamed };
    static constexpr const char* kOutcomeNames[] = {"kept",        "no filter",      "filter not in place",
                                                    "entry refused", "lines wrong",  "next file left",
                                                    "a drop not renamed"};
    static constexpr int kEntriesWithoutExchanges = 2 * static_cast<int>(CLogFile::kMaxLines) + 7;

    // Entry by entry against the rule, in a process that refuses exchanges.
    Outcome DropWithoutNameExchanges() const
    {
        if (!RefuseNameExchanges()) return Outcome::NoFilter;
        const std::string probe = (m_dir / "probe").string();
        ::close(::open(probe.c_str(), O_CREAT | O_WRONLY, 0600));
        const bool refused =
            ::renameat2(AT_FDCWD, probe.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) != 0 && errno == EINVAL;
        ::unlink(probe.c_str());
        if (!refused) return Outcome::FilterNotInPlace;
        std::deque<std::string> expected;
        CLogFile log;
        int drops = 0;
        int renamed = 0;  // drops put in place by the next file, not by rewriting the log
        log.SetStepObserver([&renamed](SwapStep step) { renamed += step == SwapStep::Renamed ? 1 : 0; });
        for (int i = 0; i < kEntriesWithoutExchanges; ++i) {
            const std::string entry = "entry " + std::to_string(i);
            if (!log.Add(m_path, entry)) return Outcome::EntryRefused;
            if (expected.size() == CLogFile::kMaxLines) {
                expected.erase(expected.begin(), expected.begin() + CLogFile::kDroppedWhenFull);
                ++drops;
            }
            expected.push_back(entry);
            if (Lines() != std::vector<std::string>(expected.begin(), expected.end())) return Outcome::LinesWrong;
            if (FilesInFolder() != 1U) return Outcome::NextFileLeft;  // a renamed drop leaves none
        }
        return drops > 1 && renamed == drops ? Outcome::Kept : Outcome::NotRenamed;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(LogFileTest, ACrashAtAnyStepOfADropLeavesAWholeLog)
{
    // Each drop runs in a child process of its own (forked, on this test's
    // folder) that ends itself at the step, as a crash would: the first
    // drop, which makes the next file, and the second, which writes over
    // the log the first replaced.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int drop;  // 1 or 2
        SwapStep crashAt;
        bool newLog;  // the drop took place
    };
    const Case cases[] = {
        {1, SwapStep::NextFileReady, false}, {1, SwapStep::LinesWritten, false},
        {1, SwapStep::Cut, false},           {1, SwapStep::Renamed, true},
        {2, SwapStep::NextFileReady, false}, {2, SwapStep::LinesWritten, false},
        {2, SwapStep::Cut, false},           {2, SwapStep::Renamed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop " << c.drop << " step " << static_cast<int>(c.crashAt));
        std::vector<std::string> expected = WriteFullLog();
        // Before the second drop: the first one and 49 entries more.
        const int entriesBefore = c.drop == 1 ? 0 : static_cast<int>(CLogFile::kDroppedWhenFull);
        EXPECT_EXIT(
            {
                CLogFile log;
                for (int i = 0; i < entriesBefore; ++i) {
                    if (!log.Add(m_path, "entry " + std::to_string(i))) ::_exit(2);
                }
                log.SetStepObserver([&](SwapStep step) {
                    if (step == c.crashAt) ::_exit(0);
                });
                log.Add(m_path, "entry");
                ::_exit(1);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(FilesInFolder(), 2U) << "the log and the crashed process's next file";
        for (int i = 0; i < entriesBefore; ++i) {
            if (i == 0) expected.erase(expected.begin(), expected.begin() + CLogFile::kDroppedWhenFull);
            expected.push_back("entry " + std::to_string(i));
        }
        if (c.newLog) {
            expected.erase(expected.begin(), expected.begin() + CLogFile::kDroppedWhenFull);
            expected.push_back("entry");
        }
        EXPECT_EQ(Lines(), expected);
        // The next process to use the log removes the crashed one's next file.
        platform::RemoveStaleTemporaryFiles(m_path);
        EXPECT_EQ(FilesInFolder(), 1U);
        // And the log goes on from the whole file.
        CLogFile after;
        ASSERT_TRUE(after.Add(m_path, "after"));
        EXPECT_EQ(Lines().back(), "after");
        EXPECT_LE(Lines().size(), CLogFile::kMaxLines);
    }
}

// Entry by entry across several drops, against the rule itself: below the
// cap an entry is added; at it the 50 oldest go first. Stretches of short
// and of long entries make a drop's lines now longer than the replaced log
// it writes over, now shorter.
TEST_F(LogFileTest, ManyDropsKeepExactlyTheNewestLines)
{
    std::deque<std::string> expected;
    CLogFile log;
    constexpr int kEntries = 3 * static_cast<int>(CLogFile::kMaxLines) + 7;
    constexpr int kStretch = 400;
    for (int i = 0; i < kEntries; ++i) {
        const std::string entry = "entry " + std::to_string(i) + std::string(i / kStretch % 2 == 1 ? 200 : 0, 'x');
        ASSERT_TRUE(log.Add(m_path, entry)) << i;
        if (expected.size() == CLogFile::kMaxLines) {
            expected.erase(expected.begin(), expected.begin() + CLogFile::kDroppedWhenFull);
        }
        expected.push_back(entry);
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines, std::vector<std::string>(expected.begin(), expected.end())) << "after entry " << i;
        ASSERT_LE(FilesInFolder(), 2U) << "the log and its next file";
    }
    log.Forget();
    EXPECT_EQ(FilesInFolder(), 1U);
}

// Where the file system cannot exchange the next file with the log, each
// drop renames it over the log instead and the next drop makes a next file
// afresh: entry by entry the log holds the same lines as with exchanges, and
// no next file stays behind. Run in a child process, which alone refuses
// exchanges.
TEST_F(LogFileTest, WithoutNameExchangesDropsRenameOverTheLogAndKeepTheSameLines)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(static_cast<int>(DropWithoutNameExchanges()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int outcome = WEXITSTATUS(status);
    ASSERT_LT(outcome, static_cast<int>(std::size(kOutcomeNames)));
    if (outcome == static_cast<int>(Outcome::NoFilter)) {
        GTEST_SKIP() << "this system lets no process filter its own calls";
    }
    ASSERT_STREQ(kOutcomeNames[outcome], kOutcomeNames[static_cast<int>(Outcome::Kept)]);
    // What the child left is a whole log for the next process.
    EXPECT_EQ(Lines().back(), "entry " + std::to_string(kEntriesWithoutExchanges - 1));
    EXPECT_EQ(FilesInFolder(), 1U);
}

// A drop whose write fails returns false and leaves the old log whole; the
// next entry, once writes go through again, drops as usual.
TEST_F(LogFileTest, ADropThatCannotBeWrittenLeavesTheOldLog)
{
    std::vector<std::string> expected = WriteFullLog();
    CLogFile log;
    {
        platform::ScopedWriteError full(ENOSPC);
        EXPECT_FALSE(log.Add(m_path, "lost"));
    }
    EXPECT_EQ(Lines(), expected);
    ASSERT_TRUE(log.Add(m_path, "entry"));
    expected.erase(expected.begin(), expected.begin() + CLogFile::kDroppedWhenFull);
    expected.push_back("entry");
    EXPECT_EQ(Lines(), expected);
}

}  // namespace

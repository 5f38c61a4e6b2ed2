// The capped log file: a drop of the oldest lines, ended by a crash at any
// of its steps, leaves a whole log (the old one or the new one); over many
// drops the file holds exactly the newest lines the cap keeps, with never
// more than the next file beside it; a drop that cannot be written leaves
// the old log as it was.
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

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using SwapStep = CLogFile::SwapStep;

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

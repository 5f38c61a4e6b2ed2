#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <iterator>
#include <list>
#include <set>
#include <thread>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("kovra-log-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "Application.log").string();
        std::filesystem::remove(path_);
        CLog::SetLogFileName(path_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void WriteLines(int count)
    {
        std::ofstream out(path_, std::ios::binary);
        for (int i = 1; i <= count; ++i) {
            out << "old " << i << "\r\n";
        }
    }
    std::vector<std::string> Lines()
    {
        std::list<std::string> lines;
        EXPECT_TRUE(CLog::ReadFromLog(lines));
        return {lines.begin(), lines.end()};
    }
    static std::string Field(const std::string& line, int index)
    {
        size_t start = 0;
        for (int i = 0; i < index; ++i) {
            start = line.find('\t', start) + 1;
        }
        return line.substr(start, line.find('\t', start) - start);
    }

    // Each of `threads` threads logs "thread t entry i" for i below `each`.
    static void LogFromThreads(int threads, int each)
    {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) {
            running.emplace_back([t, each] {
                for (int i = 0; i < each; ++i) {
                    CLog::AddToLog(0, "thread %d entry %d", t, i);
                }
            });
        }
        for (auto& thread : running) {
            thread.join();
        }
    }

    // Logs the message until `landed` holds, as the log only looks at its
    // file now and then; false if it has not within a few seconds.
    static bool LogUntil(const char* message, const std::function<bool()>& landed)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!CLog::AddToLog(0, "%s", message)) return false;
            if (landed()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(LogTest, CapDropsFiftyOldestLinesWhenFull)
{
    WriteLines(549);
    ASSERT_TRUE(CLog::AddToLog(0, "entry %d", 550));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 550u);
    EXPECT_EQ(Field(lines.back(), 4), "entry 550");

    ASSERT_TRUE(CLog::AddToLog(0, "entry %d", 551));
    lines = Lines();
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front(), "old 51");
    EXPECT_EQ(lines[498], "old 549");
    EXPECT_EQ(Field(lines[499], 4), "entry 550");
    EXPECT_EQ(Field(lines[500], 4), "entry 551");
}

TEST_F(LogTest, LineHasFiveFieldsAndCleanedMessage)
{
    struct Case {
        int level;
        const char* message;
        const char* levelText;
        const char* logged;
    };
    const Case cases[] = {
        {0, "plain", "INFO", "plain"},
        {1, "two\nlines", "ERROR", "two"},
        {2, "trailing \t ", "WARN", "trailing"},
        {0, "kept blank \nthen cut\n \t", "INFO", "kept blank "},  // trimmed first, then cut
        {3, "odd level", "???", "odd level"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CLog::AddToLog(c.level, "%s", c.message));
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Field(lines[i], 0).size(), 8u);  // dd-mm-yy
        EXPECT_EQ(Field(lines[i], 1).size(), 5u);  // HH:MM
        EXPECT_EQ(Field(lines[i], 2), cases[i].levelText);
        EXPECT_FALSE(Field(lines[i], 3).empty());
        EXPECT_EQ(Field(lines[i], 4), cases[i].logged);
    }
    std::ifstream raw(path_, std::ios::binary);
    std::string first;
    std::getline(raw, first);
    EXPECT_EQ(first.back(), '\r');
}

// Another program's empty lines end nothing: every line around them is read,
// counted against the cap and kept by a rewrite; a last line it left without
// its line feed keeps a line of its own.
TEST_F(LogTest, EmptyLinesAndACutLastLineEndNothing)
{
    struct Case {
        const char* name;
        std::string file;
        std::size_t entries;  // added
        std::size_t lines;    // then read
        std::string first;
        std::string lastOld;  // the last line before the entries
    };
    std::string gapAfterTheCap;
    for (int i = 1; i <= 560; ++i) {
        gapAfterTheCap += (i == 551 ? "\r\n" : "") + ("old " + std::to_string(i)) + "\r\n";
    }
    std::string gapFirst = "\r\n";
    for (int i = 1; i <= 549; ++i) {
        gapFirst += "old " + std::to_string(i) + "\r\n";
    }
    const Case cases[] = {
        {"gap early", "first\r\n\r\n\nafter the gap\r\n", 1, 3, "first", "after the gap"},
        {"gap first, full", gapFirst, 2, 501, "old 51", "old 549"},
        {"gap past the cap", gapAfterTheCap, 1, 501, "old 61", "old 560"},
        {"cut last line", "first\r\nno feed", 1, 3, "first", "no feed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path_, std::ios::binary) << c.file;
        CLog::SetLogFileName(path_);  // counted afresh at once, as at start-up
        for (std::size_t i = 0; i < c.entries; ++i) {
            ASSERT_TRUE(CLog::AddToLog(0, "new entry %zu", i));
        }
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines[lines.size() - c.entries - 1], c.lastOld);
        EXPECT_EQ(Field(lines.back(), 4), "new entry " + std::to_string(c.entries - 1));
    }
}

// A log far over its cap (an older program's) comes back to the cap in one
// entry, its newest lines kept; a read of it gives no more than its tail.
TEST_F(LogTest, LogFarOverTheCapIsCutBackInOneEntry)
{
    constexpr int kOldLines = 400000;  // about 5 MB
    WriteLines(kOldLines);
    std::list<std::string> tail;
    ASSERT_TRUE(CLog::ReadFromLog(tail));
    EXPECT_LT(tail.size(), static_cast<std::size_t>(kOldLines));
    EXPECT_EQ(tail.back(), "old " + std::to_string(kOldLines));

    ASSERT_TRUE(CLog::AddToLog(0, "entry"));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), CLog::s_nMaxLines - CLog::s_nLinesDroppedWhenFull + 1);
    EXPECT_EQ(lines.front(), "old " + std::to_string(kOldLines - 499));
    EXPECT_EQ(lines[499], "old " + std::to_string(kOldLines));
    EXPECT_EQ(Field(lines.back(), 4), "entry");
    ASSERT_TRUE(CLog::AddToLog(0, "next"));
    EXPECT_EQ(Lines().size(), CLog::s_nMaxLines - CLog::s_nLinesDroppedWhenFull + 2);
}

// The log stays open between entries and looks at the file under its name
// only now and then; whatever happens to the file in between (moved away,
// removed, or added to by another program), the entries soon land in the
// file under the log's name, and the cap counts that file's lines.
TEST_F(LogTest, TheNextEntryFollowsTheFileWhateverHappenedToIt)
{
    ASSERT_TRUE(CLog::AddToLog(0, "first"));
    const std::string moved = (dir_ / "Application.old").string();
    std::filesystem::rename(path_, moved);
    ASSERT_TRUE(LogUntil("after a move", [&] { return std::filesystem::exists(path_); }));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Field(Lines()[0], 4), "after a move");
    ASSERT_TRUE(CLog::AddToLog(0, "later"));
    {
        std::ifstream old(moved, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(old)), {});
        EXPECT_NE(text.find("first"), std::string::npos);
        EXPECT_EQ(text.find("later"), std::string::npos);
    }

    std::filesystem::remove(path_);
    ASSERT_TRUE(LogUntil("after a removal", [&] { return std::filesystem::exists(path_); }));
    ASSERT_EQ(Lines().size(), 1u);

    // Another program fills the file to the cap, in place: once the log has
    // looked, its next entry drops the 50 oldest as it would from its own lines.
    {
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        for (std::size_t i = 1; i < CLog::s_nMaxLines; ++i) out << "other " << i << "\r\n";
    }
    const std::size_t afterTheDrop = CLog::s_nMaxLines - CLog::s_nLinesDroppedWhenFull + 1;
    ASSERT_TRUE(LogUntil("over the cap", [&] { return Lines().size() == afterTheDrop; }));
    EXPECT_EQ(Field(Lines().back(), 4), "over the cap");
    ASSERT_TRUE(CLog::AddToLog(0, "then appended"));
    EXPECT_EQ(Field(Lines().back(), 4), "then appended");
    EXPECT_EQ(Lines().size(), afterTheDrop + 1);
}

// A log removed while its entries went on to the removed file reaches the
// cap there: the entry that would cut it back starts the file again instead
// of being lost.
TEST_F(LogTest, TheCapOfARemovedLogStartsItAgain)
{
    ASSERT_TRUE(CLog::AddToLog(0, "first"));
    std::filesystem::remove(path_);
    for (std::size_t i = 0; i < CLog::s_nMaxLines + 10; ++i) {
        ASSERT_TRUE(CLog::AddToLog(0, "entry %zu", i)) << i;
    }
    EXPECT_EQ(Field(Lines().back(), 4), "entry " + std::to_string(CLog::s_nMaxLines + 9));
}

// Naming the log, even by its name, counts the file afresh at once.
TEST_F(LogTest, NamingTheLogAgainCountsTheFileAfresh)
{
    ASSERT_TRUE(CLog::AddToLog(0, "first"));
    WriteLines(static_cast<int>(CLog::s_nMaxLines));
    CLog::SetLogFileName(path_);
    ASSERT_TRUE(CLog::AddToLog(0, "entry"));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), CLog::s_nMaxLines - CLog::s_nLinesDroppedWhenFull + 1);
    EXPECT_EQ(lines.front(), "old 51");
}

TEST_F(LogTest, OverlongMessageIsCut)
{
    std::string longText(5000, 'x');
    ASSERT_TRUE(CLog::AddToLog(0, "%s", longText.c_str()));
    EXPECT_EQ(Field(Lines().at(0), 4).size(), CLog::s_nMaxMessage);
}

TEST_F(LogTest, UnopenableFileGivesFalse)
{
    CLog::SetLogFileName((dir_ / "missing-folder" / "x.log").string());
    EXPECT_FALSE(CLog::AddToLog(0, "lost"));
    std::list<std::string> lines;
    EXPECT_FALSE(CLog::ReadFromLog(lines));
}

TEST_F(LogTest, ConcurrentThreadsLoseAndInterleaveNothing)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 60;  // 480 entries: below the cap, so all must remain
    LogFromThreads(kThreads, kEach);
    std::set<std::string> messages;
    for (const auto& line : Lines()) {
        messages.insert(Field(line, 4));
    }
    EXPECT_EQ(messages.size(), static_cast<size_t>(kThreads * kEach));
}

// Many threads across the cap: every rewrite must keep exactly the latest
// lines, so the file ends as the tail of one serial order of all entries.
TEST_F(LogTest, ConcurrentThreadsAcrossTheCapKeepTheLatestEntries)
{
    constexpr int kOldLines = 540;
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    WriteLines(kOldLines);
    LogFromThreads(kThreads, kEach);
    std::size_t expectedLines = kOldLines;
    for (int i = 0; i < kThreads * kEach; ++i) {
        expectedLines = expectedLines < CLog::s_nMaxLines
            ? expectedLines + 1
            : expectedLines - CLog::s_nLinesDroppedWhenFull + 1;
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), expectedLines);
    std::map<int, std::vector<int>> entriesOfThread;
    for (const auto& line : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(Field(line, 4).c_str(), "thread %d entry %d", &t, &i), 2) << line;
        entriesOfThread[t].push_back(i);
    }
    for (const auto& [t, entries] : entriesOfThread) {
        // Each thread's entries kept are the newest of its own, in order, none missing.
        for (std::size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(entries[k], kEach - static_cast<int>(entries.size()) + static_cast<int>(k)) << "thread " << t;
        }
    }
}

TEST_F(LogTest, EmptyNameLogsToApplicationLogInTheCurrentFolder)
{
    const auto oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    CLog::SetLogFileName("");
    const bool added = CLog::AddToLog(2, "to the default file");
    const std::string name = CLog::GetLogFileName();
    std::filesystem::current_path(oldFolder);
    EXPECT_TRUE(added);
    EXPECT_EQ(name, "Application.log");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "Application.log"));
}

TEST(Log, IsCreatableByItsClassName)
{
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CLog");
    ASSERT_NE(runtimeClass, nullptr);
    std::unique_ptr<CObject> log(runtimeClass->CreateObject());
    EXPECT_NE(dynamic_cast<CLog*>(log.get()), nullptr);
}

}  // namespace

// A modem log thread killed at every step of its writing, archiving and
// merging: after a restart that recovers the holding areas, every record the
// log thread allowed to be acknowledged is in the unit's weekly files exactly
// once, and every weekly file reads to its end.
//
// Each run is a forked child process: it feeds the log thread a scripted download
// of two calls, asks for a flush after every few records and notes in a file
// the last record each successful flush covered, as a modem thread notes
// what it may acknowledge. The log database's file-change hook kills the
// child (SIGKILL) just before its k-th file change; k steps through 1,000
// points spread over all the changes of one run. Under the thread sanitizer,
// which cannot start threads in a forked copy of a threaded process, each
// child is this test program started again with the run described in its
// environment, and every tenth point is run: that build looks for races, the
// plain build for lost records.

#include "drevant/engine/logging/ModemLogThread.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "platform/process/TiedChild.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>

extern char** environ;

namespace drevant::test {
namespace {

namespace db = NOrbelDatabase;

constexpr const char* kCrashUnit = "Crash1";
constexpr const char* kFolderVariable = "KOVRA_LOG_CRASH_FOLDER";
constexpr const char* kKillAtVariable = "KOVRA_LOG_CRASH_KILL_AT";
#if defined(__SANITIZE_THREAD__)
constexpr bool kChildRunsAgain = true;
constexpr int kPointStride = 10;
#else
constexpr bool kChildRunsAgain = false;
constexpr int kPointStride = 1;
#endif
constexpr int kKillPoints = 1000;
constexpr int kAtOnce = 6;
constexpr std::uint16_t kRecordsPerCall = 30;
constexpr std::uint16_t kRecordsPerFlush = 7;

std::atomic<long> s_changes {0};
long s_killAt = 0;

void CountChange() { ++s_changes; }

void KillAtChange()
{
    if (++s_changes == s_killAt)
        ::raise(SIGKILL);
}

std::string StoreOf(const std::string& folder) { return folder + "/store/"; }
std::string AckFileOf(const std::string& folder) { return folder + "/acked"; }

void Queue(MessageQueue& source, MessagePtr record)
{
    CMessage* raw = record.release();
    while (source.Queue(raw) == eQueueFull)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Two calls of one unit; after each successful flush the last record it
// covered is appended to the acknowledgement file.
void RunScriptedDownload(const std::string& folder)
{
    db::SetBothLogDirectories(StoreOf(folder));
    CLog::SetLogFileName(folder + "/Application.log");
    const int acks = ::open(AckFileOf(folder).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    MessageQueue source(20, 100);
    CModemLogThread thread(&source, nullptr, 400);
    thread.ResumeThread();
    thread.WaitForThreadToStart();
    std::uint16_t sequence = 0;
    for (int call = 0; call < 2; ++call) {
        thread.StartLogging(kCrashUnit, false);
        Queue(source, Header(sequence, At(7 + call * 4, 10)));
        for (std::uint16_t i = 1; i <= kRecordsPerCall; ++i) {
            ++sequence;
            Queue(source, Fix(sequence, At(7 + call * 4, 10) + COleDateTimeSpan(0, 0, sequence, 0)));
            if (i % kRecordsPerFlush == 0 && thread.FlushToDisk(std::chrono::milliseconds(10000))) {
                const std::string line = std::to_string(sequence) + "\n";
                if (::write(acks, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    ::_exit(3);
            }
        }
        Queue(source, EndOfDownload(sequence));
        thread.WaitForLoggingToStop();
        ++sequence;  // the next call's header
    }
    ::close(acks);
}

// The run of a child: started with the folder in its environment, it runs
// before the tests and ends the process.
const bool s_isChild = [] {
    const char* folder = std::getenv(kFolderVariable);
    const char* killAt = std::getenv(kKillAtVariable);
    if (folder == nullptr || killAt == nullptr)
        return false;
    s_killAt = std::atol(killAt);
    db::SetFileChangeHook(&KillAtChange);
    RunScriptedDownload(folder);
    ::_exit(0);
}();

pid_t StartChild(const std::string& folder, long killAt)
{
    const pid_t child = platform::ForkTiedToParent();
    if (child == 0 && !kChildRunsAgain) {
        s_changes = 0;
        s_killAt = killAt;
        db::SetFileChangeHook(&KillAtChange);
        RunScriptedDownload(folder);
        ::_exit(0);
    }
    if (child == 0) {
        ::setenv(kFolderVariable, folder.c_str(), 1);
        ::setenv(kKillAtVariable, std::to_string(killAt).c_str(), 1);
        char program[] = "/proc/self/exe";
        char* arguments[] = {program, nullptr};
        ::execve(program, arguments, environ);
        ::_exit(4);
    }
    return child;
}

// The last sequence number the child was allowed to acknowledge (0: none).
std::uint16_t LastAcknowledged(const std::string& folder)
{
    const std::string acks = ReadFileBytes(AckFileOf(folder));
    std::uint16_t last = 0;
    std::size_t from = 0;
    for (std::size_t end; (end = acks.find('\n', from)) != std::string::npos; from = end + 1)
        last = static_cast<std::uint16_t>(std::stoi(acks.substr(from, end - from)));
    return last;
}

bool HasDamagedFile(const std::string& root)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it); it.increment(error))
        if (it->path().filename().string().find(".damaged") != std::string::npos)
            return true;
    return false;
}

TEST(LogThreadCrashSafety, EveryAcknowledgedRecordIsInTheWeeklyFilesWhereverTheProcessIsKilled)
{
    ScopedLogStore scratch;
    const std::string work = scratch.Root() + "runs/";

    // How many file changes one uninterrupted run makes.
    const std::string dry = work + "dry";
    fs::create_directories(dry);
    s_changes = 0;
    db::SetFileChangeHook(&CountChange);
    RunScriptedDownload(dry);
    db::SetFileChangeHook(nullptr);
    const long total = s_changes;
    ASSERT_GT(total, 30);
    // The second call's header takes number 31; its last flush covers 28 more.
    ASSERT_EQ(LastAcknowledged(dry), kRecordsPerCall + 1 + kRecordsPerCall / kRecordsPerFlush * kRecordsPerFlush)
        << "every flush of an uninterrupted run succeeds";

    constexpr int kRunsAtOnce = kAtOnce * kPointStride;
    for (int batch = 0; batch < kKillPoints; batch += kRunsAtOnce) {
        std::vector<std::pair<pid_t, long>> children;
        for (int point = batch; point < std::min(batch + kRunsAtOnce, kKillPoints); point += kPointStride) {
            const std::string folder = work + std::to_string(children.size());
            fs::remove_all(folder);
            fs::create_directories(folder);
            const long killAt = 1 + static_cast<long>(point) * total / kKillPoints;
            const pid_t child = StartChild(folder, killAt);
            ASSERT_GT(child, 0);
            children.emplace_back(child, killAt);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto [child, killAt] = children[i];
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << killAt;

            const std::string folder = work + std::to_string(i);
            db::SetBothLogDirectories(StoreOf(folder));
            RecoverAllHoldingAreas();  // the restart
            std::string problems;
            const std::vector<std::uint16_t> stored = WeeklyFixes(StoreOf(folder), kCrashUnit, &problems);
            ASSERT_EQ(problems, "") << "kill point " << killAt;
            ASSERT_TRUE(std::adjacent_find(stored.begin(), stored.end()) == stored.end())
                << "kill point " << killAt << ": a record stored twice";
            const std::set<std::uint16_t> storedSet(stored.begin(), stored.end());
            const std::uint16_t acknowledged = LastAcknowledged(folder);
            for (std::uint16_t n = 1; n <= acknowledged; ++n) {
                if (n == kRecordsPerCall + 1)
                    continue;  // the second call's header
                ASSERT_TRUE(storedSet.count(n)) << "kill point " << killAt << ": record " << n << " of "
                                                << acknowledged << " acknowledged is missing";
            }
            ASSERT_FALSE(HasDamagedFile(StoreOf(folder))) << "kill point " << killAt;
        }
    }
    db::SetBothLogDirectories(scratch.Root());
}

}  // namespace
}  // namespace drevant::test

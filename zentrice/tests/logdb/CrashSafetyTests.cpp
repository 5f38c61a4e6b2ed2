// The conversion and the merge killed at every step of their file
// operations: after a restart that first completes what it finds in the
// holding area, every record is in its weekly file exactly once and every
// weekly file has a correct header and index.
//
// The store holds, per unit, a first download already merged (over a year
// end) and a second one waiting as the active file, which overlaps the
// first one's tail and runs into new weeks. A forked child processes the
// waiting files and kills itself (SIGKILL) just before its k-th file change;
// k steps through all of them, a few children at a time, each in a store of
// its own. The stores live on a memory file system when
// there is one, so the test stays quick.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include "LogDbTestSupport.h"
#include "platform/process/TiedChild.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/StoreFiles.h"

namespace {
namespace crash_safety_cases {

using namespace logdb_test;
namespace db = NOrbelDatabase;
namespace fs = std::filesystem;

namespace {

constexpr int kUnits = 3;
constexpr int kKillPoints = 1000;

std::atomic<long> s_changes{0};
long s_killAt = 0;  // set in each child

void CountChange() { ++s_changes; }

void KillAtChange() {
    if (++s_changes == s_killAt) {
        ::raise(SIGKILL);
    }
}

std::string UnitName(int unit) { return "Unit" + std::to_string(unit); }

// Distinct fixes every `hours` hours from `from` for `count` fixes.
std::vector<MessagePtr> Fixes(int unit, const COleDateTime& from, double hours, int count, int salt) {
    std::vector<MessagePtr> records;
    for (int i = 0; i < count; ++i) {
        const COleDateTime time(from.m_dt + i * hours / 24.0);
        records.push_back(Fix(static_cast<std::uint16_t>((salt + i) % 1700), time, 50.0 + unit + i * 1e-4 + salt * 1e-6));
    }
    return records;
}

// What a log thread does with each unit's holding area after a restart.
void ProcessHoldingAreas() {
    for (int unit = 0; unit < kUnits; ++unit) {
        const std::string id = UnitName(unit);
        db::CompleteHoldingArea(id);
        const std::string active = db::GetActiveLogFileName(id);
        if (!logdb::FileExists(active)) {
            continue;
        }
        if (db::ConvertActiveFileToCommittedFile(active, db::GetCommittedLogFileName(id))) {
            db::ConvertCommittedFileToPersistentFiles(db::GetCommittedLogFileName(id), id, nullptr, 0, unit % 2 == 0);
        } else {
            fs::remove(active);
        }
    }
}

// Every stored record of a unit's weekly files, and the problems found.
std::vector<std::string> StoredRecords(const std::string& root, const std::string& id, std::string& problems) {
    std::vector<std::string> records;
    for (const auto& entry : fs::recursive_directory_iterator(root + "Orbel Permanent Log/")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind("V-" + id + "-", 0) != 0) {
            continue;
        }
        problems += CheckWeekly(entry.path().string());
        const WeeklyFile weekly = ReadWeekly(entry.path().string());
        for (const MessagePtr& record : weekly.records) {
            records.push_back(Stored({record.get()}));
        }
    }
    std::sort(records.begin(), records.end());
    return records;
}

}  // namespace

TEST(LogDatabaseCrashSafety, EveryRecordLandsOnceWhereverTheProcessIsKilled) {
    const fs::path memory = "/dev/shm";
    TempFolder folder(fs::is_directory(memory) ? memory : fs::temp_directory_path());
    ScopedStore store;
    const std::string base = folder.Path().string() + "/base/";
    const std::string work = folder.Path().string() + "/work/";

    // The base store: first downloads merged, second ones waiting.
    db::SetBothLogDirectories(base);
    std::map<std::string, std::vector<std::string>> expected;
    for (int unit = 0; unit < kUnits; ++unit) {
        const std::string id = UnitName(unit);
        std::vector<MessagePtr> first = Fixes(unit, At(2006, 12, 20, 1), 7.0, 40, 0);   // to 1 January
        std::vector<MessagePtr> second = Fixes(unit, At(2006, 12, 31, 3), 9.0, 30, 100);  // overlaps, runs on
        if (unit % 3 == 1) {
            std::swap(second[3], second[7]);  // out of order: the committed file is rewritten
        }
        ASSERT_TRUE(Download(id, first));
        const MessagePtr map = Map(At(2006, 12, 31), At(2007, 1, 15));
        WriteBytes(db::GetActiveLogFileName(id), Stored({map.get()}) + Stored(second));
        for (const auto* list : {&first, &second}) {
            for (const MessagePtr& record : *list) {
                expected[id].push_back(Stored({record.get()}));
            }
        }
        std::sort(expected[id].begin(), expected[id].end());
    }

    fs::create_directories(work);
    const auto reset = [&](const std::string& folder) {
        fs::remove_all(folder);
        fs::copy(base, folder, fs::copy_options::recursive);
    };

    // How many file changes one uninterrupted run makes.
    const std::string dryRun = work + "dry/";
    reset(dryRun);
    db::SetBothLogDirectories(dryRun);
    s_changes = 0;
    db::SetFileChangeHook(&CountChange);
    ProcessHoldingAreas();
    db::SetFileChangeHook(nullptr);
    const long total = s_changes;
    ASSERT_GT(total, 40);

    // Kill points run a few at a time, each in a store of its own.
    constexpr int kAtOnce = 8;
    for (int batch = 0; batch < kKillPoints; batch += kAtOnce) {
        std::vector<std::pair<pid_t, long>> children;
        for (int point = batch; point < std::min(batch + kAtOnce, kKillPoints); ++point) {
            const std::string folder = work + std::to_string(point - batch) + "/";
            reset(folder);
            const long killAt = 1 + static_cast<long>(point) * total / kKillPoints;
            const pid_t child = platform::ForkTiedToParent();
            ASSERT_GE(child, 0);
            if (child == 0) {
                db::SetBothLogDirectories(folder);
                s_changes = 0;
                s_killAt = killAt;
                db::SetFileChangeHook(&KillAtChange);
                ProcessHoldingAreas();
                ::_exit(0);
            }
            children.emplace_back(child, killAt);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto [child, killAt] = children[i];
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << killAt;

            const std::string folder = work + std::to_string(i) + "/";
            db::SetBothLogDirectories(folder);
            ProcessHoldingAreas();  // the restart
            for (int unit = 0; unit < kUnits; ++unit) {
                const std::string id = UnitName(unit);
                std::string problems;
                const std::vector<std::string> stored = StoredRecords(folder, id, problems);
                ASSERT_EQ(problems, "") << "kill point " << killAt << ", " << id;
                ASSERT_EQ(stored.size(), expected[id].size()) << "kill point " << killAt << ", " << id;
                ASSERT_TRUE(stored == expected[id]) << "kill point " << killAt << ", " << id;
                const fs::path holding = db::GetHoldingAreaFilePath(id);
                ASSERT_TRUE(fs::is_empty(holding)) << "kill point " << killAt << ", " << id << ": "
                                                   << fs::directory_iterator(holding)->path().filename();
            }
        }
    }
}

}  // namespace crash_safety_cases
}  // namespace

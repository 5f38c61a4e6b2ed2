// The painter's fill threads made ahead by a call on a worker.
#include "platform/ui/PaintThreads.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>

namespace {

// The process's threads by id. Compared as sets, so that a thread of
// the toolkit's own ending meanwhile does not count.
std::set<std::string> ThreadsOfThisProcess()
{
    std::set<std::string> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        threads.insert(task.path().filename().string());
    }
    return threads;
}

// The threads of `after` that `before` did not have.
std::set<std::string> Made(const std::set<std::string>& before, const std::set<std::string>& after)
{
    std::set<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(made, made.end()));
    return made;
}

// The fill threads are made by a call on a worker, before any paint of
// the user-interface thread. Whether a later large fill still adds one is
// left to the start-up benchmark: on a loaded machine a pool thread made
// ahead may finish its share before the next is handed out and be used
// again, so fewer are made ahead and a large fill makes the rest.
TEST(PaintThreadsTest, AWorkersCallMakesTheFillThreads)
{
    uitest::App();
    const std::set<std::string> before = ThreadsOfThisProcess();
    std::thread worker(platform::ui::MakePaintThreads);
    worker.join();
    EXPECT_FALSE(Made(before, ThreadsOfThisProcess()).empty()) << "no fill thread was made ahead";
}

}  // namespace

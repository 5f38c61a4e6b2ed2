/*
 * Exercises a thread that exists before there is work for it: construction makes it, Run hands it
 * one task, and destruction waits for it to finish. The tests watch it from outside, counting the
 * process's threads and comparing thread ids. Plain locals captured by reference are read back
 * only after the owner is destroyed, and that wait is what makes the reads race-free.
 */
#include "platform/threads/ReservedThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::ReservedThread;

// Linux keeps one directory per live thread under /proc/self/task, so the number of entries is the
// thread count.
std::ptrdiff_t ThreadsOfThisProcess()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

TEST(ReservedThreadTest, TheTaskRunsOnTheThreadMadeAtConstruction)
{
    const auto before = ThreadsOfThisProcess();
    ReservedThread reserved;
    const auto made = ThreadsOfThisProcess();
    EXPECT_EQ(made, before + 1);

    std::promise<std::thread::id> ranOn;
    ASSERT_TRUE(reserved.Run([&] { ranOn.set_value(std::this_thread::get_id()); }));
    // At most, not exactly: a quick task may already have ended its thread, leaving one fewer than
    // `made`.
    EXPECT_LE(ThreadsOfThisProcess(), made) << "Run makes no thread of its own";
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
}

TEST(ReservedThreadTest, OnlyTheFirstTaskRuns)
{
    int runs = 0;
    {
        ReservedThread reserved;
        EXPECT_TRUE(reserved.Run([&] { ++runs; }));
        // The different step tells the outcomes apart: 1 is the first task alone, 10 the second
        // alone, 11 both.
        EXPECT_FALSE(reserved.Run([&] { runs += 10; }));
    }  // the destructor waits for the task
    EXPECT_EQ(runs, 1);
}

TEST(ReservedThreadTest, ThePreludeRunsAtOnceAndTheTaskAfterItOnTheSameThread)
{
    std::promise<std::thread::id> preludeRan;
    std::vector<std::string> order;
    std::thread::id taskThread;
    auto reserved = std::make_unique<ReservedThread>([&] {
        order.push_back("prelude");
        preludeRan.set_value(std::this_thread::get_id());
    });
    const std::thread::id preludeThread = preludeRan.get_future().get();  // no task given yet
    EXPECT_NE(preludeThread, std::this_thread::get_id());
    ASSERT_TRUE(reserved->Run([&] {
        order.push_back("task");
        taskThread = std::this_thread::get_id();
    }));
    reserved.reset();  // waits for the task
    EXPECT_EQ(taskThread, preludeThread);
    EXPECT_EQ(order, (std::vector<std::string> {"prelude", "task"}));
}

TEST(ReservedThreadTest, APreludeRunsWhenNoTaskIsEverGiven)
{
    bool ran = false;
    { ReservedThread reserved([&] { ran = true; }); }
    EXPECT_TRUE(ran);
}

TEST(ReservedThreadTest, AThreadNeverGivenATaskEndsWithItsOwner)
{
    const auto before = ThreadsOfThisProcess();
    { ReservedThread reserved; }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

}  // namespace

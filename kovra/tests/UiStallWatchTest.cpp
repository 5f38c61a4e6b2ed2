// The load run's stall watch: a thread held past the limit is reported with
// the function that held it, named; beats within the limit are no stall.
#include "kovra/tests/UiStallWatch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovra::loadrun {
namespace {

using namespace std::chrono_literals;

// Keeps the calling thread busy (not sleeping: the watch samples a running
// thread as well as a waiting one) until the time has passed.
[[gnu::noinline]] void HoldTheThreadFor(std::chrono::milliseconds hold)
{
    const auto until = std::chrono::steady_clock::now() + hold;
    volatile unsigned spins = 0;
    while (std::chrono::steady_clock::now() < until) spins = spins + 1;
}

TEST(UiStallWatch, NamesTheFunctionThatHeldTheThread)
{
    UiStallWatch watch(100ms);
    watch.Beat();
    watch.Beat();  // within the limit: no stall
    HoldTheThreadFor(500ms);
    watch.Beat();

    const std::vector<Stall> stalls = watch.Worst();
    ASSERT_EQ(stalls.size(), 1U);
    EXPECT_GE(stalls[0].lengthMs, 500.0);
    ASSERT_GT(stalls[0].samples, 0);
    EXPECT_GT(stalls[0].samplesShowing, 0);
    const auto& stack = stalls[0].stack;
    EXPECT_TRUE(std::any_of(stack.begin(), stack.end(),
                            [](const std::string& frame) { return frame.find("HoldTheThreadFor") != std::string::npos; }))
        << testing::PrintToString(stack);
}

}  // namespace
}  // namespace kovra::loadrun

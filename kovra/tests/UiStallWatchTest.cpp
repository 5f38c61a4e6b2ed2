// The load run's watch on the user-interface thread: a hold past the limit
// is reported with the function that held it, named, however little past
// the limit it ends; a hold within the limit is no stall and lends its
// samples to none; the thread's timeline names the event that held it.
#include "kovra/tests/UiEventTimeline.h"
#include "kovra/tests/UiStallWatch.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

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

bool Names(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(UiStallWatch, NamesTheFunctionOfEveryHoldPastTheLimit)
{
    struct Case {
        std::chrono::milliseconds hold;
        bool stall;
    };
    const Case cases[] = {
        {500ms, true},
        {130ms, true},  // ends soon after the limit: sampled from half of it
        {70ms, false},  // sampled, but within the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold.count());
        UiStallWatch watch(100ms);
        watch.Beat();
        watch.Beat();  // within the limit: no stall
        HoldTheThreadFor(c.hold);
        watch.Beat();

        const std::vector<Stall> stalls = watch.Worst();
        if (!c.stall) {
            EXPECT_TRUE(stalls.empty());
            continue;
        }
        ASSERT_EQ(stalls.size(), 1U);
        EXPECT_GE(stalls[0].lengthMs, static_cast<double>(c.hold.count()));
        ASSERT_GT(stalls[0].samples, 0);
        EXPECT_GT(stalls[0].samplesShowing, 0);
        EXPECT_TRUE(Names(stalls[0].stack, "HoldTheThreadFor")) << testing::PrintToString(stalls[0].stack);
    }
}

// A hold within the limit, then one past it: the stall counts only the
// samples taken after its own last beat.
TEST(UiStallWatch, AHoldWithinTheLimitLendsItsSamplesToNoStall)
{
    UiStallWatch watch(100ms);
    watch.Beat();
    HoldTheThreadFor(90ms);
    watch.Beat();
    HoldTheThreadFor(150ms);
    watch.Beat();
    const std::vector<Stall> stalls = watch.Worst();
    ASSERT_EQ(stalls.size(), 1U);
    // Sampled from 50 ms on, every 5 ms: at most about 20 samples of its own.
    EXPECT_LE(stalls[0].samples, 24);
}

TEST(UiEventTimeline, NamesTheEventThatHeldTheThreadAndLeavesOutItsSleep)
{
    uitest::App();
    const UiEventTimeline timeline;
    QEventLoop loop;
    QTimer holder;
    holder.setSingleShot(true);
    QObject::connect(&holder, &QTimer::timeout, [&loop] {
        HoldTheThreadFor(60ms);
        loop.quit();
    });
    const auto from = std::chrono::steady_clock::now();
    holder.start(30);  // the loop sleeps until then
    loop.exec();
    const std::vector<std::string> lines = timeline.Between(from, std::chrono::steady_clock::now());

    ASSERT_GE(lines.size(), 3U) << testing::PrintToString(lines);
    // Busy for the hold, asleep for the 30 ms before it.
    double busy = 0;
    double window = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "busy %lf ms of %lf ms", &busy, &window), 2) << lines[0];
    EXPECT_GE(busy, 60.0) << lines[0];
    EXPECT_LT(busy, window - 20.0) << lines[0];
    // The longest entry first: the timer's event, about as long as the hold.
    EXPECT_NE(lines[1].find("Timer to QTimer"), std::string::npos) << testing::PrintToString(lines);
    EXPECT_GE(std::stod(lines[1]), 60.0) << lines[1];
    EXPECT_LT(std::stod(lines[1]), 100.0) << lines[1];
    // The 30 ms before it were sleep, not counted as events.
    double others = 0;
    EXPECT_EQ(std::sscanf(lines.back().c_str(), "%*[0-9] other events, %lf ms", &others), 1) << lines.back();
    EXPECT_LT(others, 40.0) << testing::PrintToString(lines);
}

}  // namespace
}  // namespace kovra::loadrun

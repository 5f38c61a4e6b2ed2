/*
 * Follows a worker thread and a periodic timer through start and stop. The worker runs its Go only
 * once resumed, may signal its start, and leaves its loop when it sees the termination request.
 * The timer has the id -1 while stopped, and its expiries set a tick event that a successful wait
 * uses up. Most waits are bounded, so a failure shows as a timeout rather than a hang.
 */
#include "drevant/engine/threads/SchedulerTimer.h"
#include "drevant/engine/threads/UserThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace drevant {
namespace {

using namespace std::chrono_literals;

// A worker that signals its start (when told to) and loops until asked to end.
class LoopingThread : public CUserThread {
public:
    explicit LoopingThread(bool signalStart) : m_signalStart(signalStart) {}
    // Stops and joins here because Go uses members of this class, which are gone by the time the
    // base destructor runs.
    ~LoopingThread() override
    {
        TerminateThread();
        Join();
    }
    // Atomic because the worker counts while the test reads.
    std::atomic<int> turns {0};

private:
    void Go() override
    {
        if (m_signalStart)
            SetStartEvent();
        while (!IsTerminating()) {
            ++turns;
            // Paces the loop, which would otherwise spin until termination.
            WaitForStop(10ms);
        }
    }
    const bool m_signalStart;
};

TEST(UserThread, StartsOnResumeAndEndsWhenAsked)
{
    LoopingThread thread(true);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(thread.turns, 0) << "nothing runs before the thread is resumed";
    ASSERT_TRUE(thread.ResumeThread());
    EXPECT_FALSE(thread.ResumeThread()) << "one thread per object";
    EXPECT_EQ(thread.WaitForThreadToStart(), kWaitObject0);
    // The timeout is the expected result: the worker is still looping.
    EXPECT_EQ(thread.WaitForThreadToEnd(20ms), kWaitTimeout);

    thread.TerminateThread();
    // A repeated request is harmless but counted, hence the 2 below.
    thread.TerminateThread();
    EXPECT_TRUE(thread.IsTerminating());
    EXPECT_EQ(thread.TerminationCount(), 2);
    EXPECT_EQ(thread.WaitForThreadToEnd(2000ms), kWaitObject0);
    EXPECT_TRUE(thread.IsTerminating());
}

TEST(UserThread, StartEventNeverSetTimesOutAfterTenSeconds)
{
    // The worker runs but never signals, so the wait for its start must run out.
    LoopingThread thread(false);
    ASSERT_TRUE(thread.ResumeThread());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.WaitForThreadToStart(), kWaitTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, CUserThread::kStartTimeout);
}

// Gives the tests their own instantiation of the timer, whose static members are separate from
// those of other tags.
struct TimerTag {};
using TestTimer = CSchedulerTimer<TimerTag>;

TEST(SchedulerTimer, StartingTwiceKeepsTheFirstTimerAndStoppingTwiceChangesNothing)
{
    const std::uint32_t period = 1000;
    TestTimer timer(period);
    EXPECT_EQ(timer.GetTimerId(), -1);
    EXPECT_FALSE(timer.GetRunningEvent().IsSet());
    timer.StartTimer();
    const auto id = timer.GetTimerId();
    EXPECT_NE(id, -1);
    timer.StartTimer();
    // An unchanged id shows that the second start did not replace the timer.
    EXPECT_EQ(timer.GetTimerId(), id);
    EXPECT_TRUE(timer.GetRunningEvent().IsSet());
    timer.StopTimer();
    timer.StopTimer();
    EXPECT_EQ(timer.GetTimerId(), -1);
    EXPECT_FALSE(timer.GetRunningEvent().IsSet());
}

TEST(SchedulerTimer, ExpiriesWhileTheWorkerIsBusyReleaseOneWait)
{
    const std::uint32_t period = 5;
    TestTimer timer(period);
    timer.StartTimer();
    // Uses up one tick, so the loop below has to see a later expiry.
    EXPECT_EQ(TestTimer::GetTickEvent().Wait(2000ms), platform::WaitResult::Signalled);
    // Expiries pass unwatched: at least one (the event is set again), and
    // more while the test looks on; however many, they release one wait.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!TestTimer::GetTickEvent().IsSet() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Ten periods, 50 ms, leave room for several more expiries.
    std::this_thread::sleep_for(10 * std::chrono::milliseconds(period));
    // Stopped before the two waits; an expiry between them could release the second as well.
    timer.StopTimer();
    EXPECT_EQ(TestTimer::GetTickEvent().Wait(0ms), platform::WaitResult::Signalled);
    EXPECT_EQ(TestTimer::GetTickEvent().Wait(0ms), platform::WaitResult::TimedOut);
}

}  // namespace
}  // namespace drevant

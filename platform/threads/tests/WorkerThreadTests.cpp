/*
 * Drives WorkerThread through a small subclass, from Start and the started signal to stop and
 * join. The subclass's loop sleeps for up to an hour per pass, so a test ends in time only if a
 * stop request wakes that sleep. Its two flags choose whether Run signals at all and whether it
 * throws before reaching the loop.
 */
#include "platform/threads/WorkerThread.h"
#include "ThreadTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using platform::WorkerThread;
using namespace std::chrono_literals;

using thread_tests::kGenerous;

class CountingWorker : public WorkerThread {
public:
    explicit CountingWorker(bool signal = true, bool fail = false) : m_signal(signal), m_fail(fail) {}
    // Stops and joins here, not in the base destructor, because Run uses this class's members and
    // they are gone by the time the base is destroyed.
    ~CountingWorker() override
    {
        RequestStop();
        Join();
    }

    std::atomic<int> loops {0};
    std::atomic<bool> ended {false};

private:
    void Run() override
    {
        if (m_fail) {
            throw std::runtime_error("setup failed");
        }
        while (!IsStopRequested()) {
            ++loops;
            if (m_signal) {
                SignalStarted();
            }
            WaitForStop(1h);
        }
        ended = true;
    }

    bool m_signal;
    bool m_fail;
};

TEST(WorkerThreadTest, StartsSignalsAndStopsOnRequest)
{
    CountingWorker worker;
    EXPECT_FALSE(worker.WaitUntilStarted(1ms));  // not started yet
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    EXPECT_TRUE(worker.WaitUntilStarted(kGenerous));
    EXPECT_FALSE(worker.IsStopRequested());

    worker.RequestStop();  // wakes the hour-long wait
    worker.Join();
    EXPECT_TRUE(worker.ended);
    EXPECT_EQ(worker.loops, 1);
    EXPECT_TRUE(worker.StopEvent().IsSet());
    EXPECT_FALSE(worker.Start());  // one thread per object
}

TEST(WorkerThreadTest, StartedWaitEndsWhenRunEndsWithoutSignalling)
{
    for (bool fail : {false, true}) {
        CountingWorker worker(false, fail);
        // With the stop already requested, Run skips its loop and returns, or throws first when
        // `fail` is set; neither path signals.
        worker.RequestStop();
        ASSERT_TRUE(worker.Start());
        EXPECT_FALSE(worker.WaitUntilStarted(kGenerous)) << fail;
    }
}

TEST(WorkerThreadTest, DestructorStopsARunningWorker)
{
    auto worker = std::make_unique<CountingWorker>();
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(worker->WaitUntilStarted(kGenerous));
    worker.reset();  // must return, not hang or terminate
    CountingWorker neverStarted;
}

}  // namespace

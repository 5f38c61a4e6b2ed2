/*
 * Checks events on one thread with waits of 0 or 1 ms, and across threads with waits bounded by
 * kGenerous. The Waiters helper blocks a known number of threads before the test sets the event,
 * so the releases can be counted exactly.
 */
#include "platform/threads/Event.h"
#include "ThreadTestSupport.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using platform::Event;
using platform::WaitForAny;
using platform::WaitResult;
using namespace std::chrono_literals;

using thread_tests::kGenerous;

TEST(EventTest, ManualResetStaysSetUntilReset)
{
    Event event(true, false);
    EXPECT_EQ(event.Wait(1ms), WaitResult::TimedOut);
    event.Set();
    EXPECT_EQ(event.Wait(0ms), WaitResult::Signalled);
    EXPECT_EQ(event.Wait(0ms), WaitResult::Signalled);
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_EQ(event.Wait(1ms), WaitResult::TimedOut);
    // A negative time-out still finds an event that is already set.
    EXPECT_EQ(Event(true, true).Wait(-5ms), WaitResult::Signalled);
}

TEST(EventTest, AutoResetIsTakenByOneWait)
{
    Event event(false, true);
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(event.Wait(0ms), WaitResult::Signalled);
    EXPECT_EQ(event.Wait(1ms), WaitResult::TimedOut);
    event.Set();
    event.Set();  // already set: no second release
    // Without a time-out, yet it returns at once because the event is set; it takes the one
    // release that both Sets left.
    event.Wait();
    EXPECT_EQ(event.Wait(1ms), WaitResult::TimedOut);
}

// Blocked waiters, each released by the event at most once.
class Waiters {
public:
    // The event must outlive these threads. They start in the body, when m_released is already
    // initialised.
    Waiters(Event& event, int count)
    {
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([&event, this] {
                if (event.Wait(kGenerous) == WaitResult::Signalled) {
                    ++m_released;
                }
            });
        }
        // Every thread blocked in its wait before the test sets the event.
        auto deadline = std::chrono::steady_clock::now() + kGenerous;
        // BlockedWaits counts a thread once it is inside its wait, which merely starting the
        // thread would not show. The deadline keeps a failure from hanging the test.
        while (event.BlockedWaits() < static_cast<std::size_t>(count) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }

    // Waits (boundedly) until `count` waiters were released.
    void AwaitReleased(int count) const
    {
        auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (m_released < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }

    // Call this once per object: a second join would throw, and destroying a thread that was not
    // joined ends the program.
    int Released()
    {
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        return m_released;
    }

    int ReleasedSoFar() const { return m_released; }

private:
    std::vector<std::thread> m_threads;
    std::atomic<int> m_released {0};
};

TEST(EventTest, EachAutoResetSetReleasesOneBlockedWaiter)
{
    Event event(false, false);
    Waiters waiters(event, 3);
    event.Set();
    // Both Sets find more blocked waits than promised releases, so each hands out one and the
    // event itself stays unset.
    event.Set();  // back to back: still one release each
    waiters.AwaitReleased(2);
    EXPECT_EQ(waiters.ReleasedSoFar(), 2);
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_EQ(waiters.Released(), 3);
    EXPECT_FALSE(event.IsSet());  // no Set released two waiters
}

TEST(EventTest, ManualResetSetReleasesEveryWaiterEvenIfResetAtOnce)
{
    Event event(true, false);
    Waiters waiters(event, 4);
    event.Set();
    // The waiters may not have run yet, and m_set is false again; the generation they noted before
    // blocking tells them of the Set.
    event.Reset();
    EXPECT_EQ(waiters.Released(), 4);
}

TEST(EventTest, WaitForAnyTakesTheLowestSetEvent)
{
    Event first(false, false);
    Event second(false, true);
    Event third(true, true);
    std::array<Event*, 3> events {&first, &second, &third};
    // The first event is unset, so index 1 is taken and reset; the next call therefore reaches
    // index 2.
    EXPECT_EQ(WaitForAny(events, 0ms), 1u);
    EXPECT_EQ(WaitForAny(events, 0ms), 2u);
    EXPECT_EQ(WaitForAny(events, 0ms), 2u);  // manual reset stays set
    third.Reset();
    EXPECT_EQ(WaitForAny(events, 1ms), std::nullopt);
    EXPECT_EQ(WaitForAny({}, 1ms), std::nullopt);

    std::thread setter([&] {
        // The pause makes it likely that WaitForAny is already blocked. Should the Set come first,
        // the event stays set and the result is the same.
        std::this_thread::sleep_for(10ms);
        first.Set();
    });
    EXPECT_EQ(WaitForAny(events, kGenerous), 0u);
    setter.join();
    // WaitForAny reset the auto-reset event when it took it.
    EXPECT_FALSE(first.IsSet());
}

}  // namespace

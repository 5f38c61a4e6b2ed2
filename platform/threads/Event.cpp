/*
 * Builds events from a mutex, a condition variable and counters of blocked waits and handed-out
 * releases. Set either hands a release to one blocked plain wait or marks the event set and wakes
 * everybody, including WaitForAny calls registered with it. Plain waits go through WaitUntil,
 * while WaitForAny scans its events again after each wake. Set takes an event's lock and then a
 * waiter's, so WaitForAny must not hold its waiter's lock while it locks an event.
 */
#include "platform/threads/Event.h"

#include <algorithm>

namespace platform {

using Clock = std::chrono::steady_clock;

// One WaitForAny call, registered with each event it waits on.
struct Event::AnyWaiter {
    std::mutex lock;
    std::condition_variable woken;
    // Remembers a wake that arrives between a scan of the events and the wait, which would
    // otherwise be lost.
    bool pending = false;

    void Wake()
    {
        std::lock_guard guard(lock);
        pending = true;
        woken.notify_one();
    }
};

namespace {

Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout)
{
    // A negative time-out counts as zero, so -5 ms means one look at the event.
    return Clock::now() + std::max(timeout, std::chrono::milliseconds(0));
}

}  // namespace

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    std::lock_guard guard(m_lock);
    ++m_generation;
    // Compares against releases already promised: with three waits blocked, two quick Sets raise
    // m_releases to 2 and leave m_set false. Testing m_waiting alone would promise more releases
    // than there are waits.
    if (!m_manualReset && m_waiting > m_releases) {
        ++m_releases;
        m_changed.notify_one();
        return;
    }
    m_set = true;
    m_changed.notify_all();
    // Woken under the event lock so that a waiter cannot unregister and go
    // away in between.
    for (AnyWaiter* waiter : m_anyWaiters) {
        waiter->Wake();
    }
}

void Event::Reset()
{
    std::lock_guard guard(m_lock);
    m_set = false;
}

bool Event::IsSet() const
{
    std::lock_guard guard(m_lock);
    return m_set;
}

std::size_t Event::BlockedWaits() const
{
    std::lock_guard guard(m_lock);
    return m_waiting - m_releases;  // less those already released
}

// Called with m_lock held.
bool Event::TakeIfSet(std::uint64_t generationSeen)
{
    if (m_manualReset) {
        // The changed generation releases a wait whose Set was followed by Reset before the thread
        // could run.
        return m_set || m_generation != generationSeen;
    }
    if (!m_set) {
        return false;
    }
    m_set = false;
    return true;
}

WaitResult Event::WaitUntil(std::optional<Clock::time_point> deadline)
{
    std::unique_lock guard(m_lock);
    std::uint64_t generationSeen = m_generation;
    if (TakeIfSet(generationSeen)) {
        return WaitResult::Signalled;
    }
    // Looks at the releases first, so a wait with a release to take does not also use up m_set.
    auto released = [&] { return m_releases > 0 || TakeIfSet(generationSeen); };
    ++m_waiting;
    bool signalled;
    if (deadline) {
        signalled = m_changed.wait_until(guard, *deadline, released);
    } else {
        m_changed.wait(guard, released);
        signalled = true;
    }
    --m_waiting;
    if (m_releases > 0) {  // a release handed out while this wait ended counts for it
        --m_releases;
        signalled = true;
    }
    return signalled ? WaitResult::Signalled : WaitResult::TimedOut;
}

WaitResult Event::Wait(std::chrono::milliseconds timeout)
{
    return WaitUntil(DeadlineAfter(timeout));
}

void Event::Wait()
{
    WaitUntil(std::nullopt);
}

std::optional<std::size_t> WaitForAny(std::span<Event* const> events, std::chrono::milliseconds timeout)
{
    Clock::time_point deadline = DeadlineAfter(timeout);
    Event::AnyWaiter waiter;
    std::vector<std::uint64_t> generations;
    for (Event* event : events) {
        std::lock_guard guard(event->m_lock);
        // Registered before the first scan, so a Set between the scan and the wait leaves pending
        // true and the wait returns at once.
        event->m_anyWaiters.push_back(&waiter);
        generations.push_back(event->m_generation);
    }
    std::optional<std::size_t> taken;
    for (bool lastRound = false; !taken;) {
        for (std::size_t i = 0; i < events.size() && !taken; ++i) {
            std::lock_guard guard(events[i]->m_lock);
            if (events[i]->TakeIfSet(generations[i])) {
                taken = i;
            }
        }
        if (taken || lastRound) {
            break;
        }
        std::unique_lock guard(waiter.lock);
        // On a time-out the loop scans once more before giving up. A wake promises nothing by
        // itself, since another wait may take an auto-reset event first.
        lastRound = !waiter.woken.wait_until(guard, deadline, [&] { return waiter.pending; });
        waiter.pending = false;
    }
    // The waiter lives on this stack, so every event must forget it before the return. std::erase
    // also removes the repeated entries of an event listed twice.
    for (Event* event : events) {
        std::lock_guard guard(event->m_lock);
        std::erase(event->m_anyWaiters, &waiter);
    }
    return taken;
}

}  // namespace platform

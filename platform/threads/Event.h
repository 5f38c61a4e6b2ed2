// An event object as worker threads of the system use them to signal each
// other: set, reset, and waits with or without a time-out.
//
// A manual-reset event stays set until Reset and releases every waiter. An
// auto-reset event releases exactly one waiter per Set and is reset by that
// release; a Set with nobody waiting leaves it set for the next wait, and a
// Set of an event already set changes nothing.
//
// Invariants:
// - A Set always releases every thread waiting on a manual-reset event at
//   that moment, even when Reset follows at once.
// - Each Set of an auto-reset event releases at most one wait; while plain
//   Waits are blocked, each Set releases one of them.
// - Waits block on a condition variable; nothing polls.
// - An event must outlive every wait on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform {

enum class WaitResult { Signalled, TimedOut };

class Event {
public:
    Event(bool manualReset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Whether the event is set now; does not reset an auto-reset event.
    bool IsSet() const;
    // How many plain Waits are blocked on the event now: a thread counted
    // here is released by the next Set (so a test can set it knowing who waits).
    std::size_t BlockedWaits() const;

    WaitResult Wait(std::chrono::milliseconds timeout);
    void Wait();

    // Waits until one of the events is set and takes it (resetting it when
    // auto-reset), preferring the lowest index when several are; nullopt
    // when none was set within the time-out. Also takes an empty list (then
    // it only waits out the time-out).
    friend std::optional<std::size_t> WaitForAny(std::span<Event* const> events,
                                                 std::chrono::milliseconds timeout);

private:
    struct AnyWaiter;

    bool TakeIfSet(std::uint64_t generationSeen);
    WaitResult WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline);

    const bool m_manualReset;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set;
    std::uint64_t m_generation = 0;  // counts Sets, so a manual Set+Reset still releases
    std::size_t m_waiting = 0;       // plain Waits blocked on the event
    std::size_t m_releases = 0;      // auto-reset Sets handed to blocked Waits, not yet taken
    std::vector<AnyWaiter*> m_anyWaiters;
};

std::optional<std::size_t> WaitForAny(std::span<Event* const> events, std::chrono::milliseconds timeout);

}  // namespace platform

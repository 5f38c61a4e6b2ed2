// A periodic tick for a worker that works in periods (the call scheduler and
// the log arbitrator). A steady-clock timer thread sets an auto-reset tick
// event at every expiry; the worker waits on the tick event with a time-out
// of its own. Expiries that pass while the worker is busy fold into one: an
// auto-reset event set ten times releases one wait.
//
// Each instantiation (one per Tag) has its own tick event, created by the
// constructor and dropped by the destructor, so at most one object of each
// instantiation exists at a time. The running event is set exactly while the
// timer runs; starting a running timer or stopping a stopped one changes
// nothing. A timer that cannot be started counts as not running.
#pragma once

#include "platform/threads/Event.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace drevant {

template <class Tag>
class CSchedulerTimer {
public:
    explicit CSchedulerTimer(const std::uint32_t& periodMs) : m_period(periodMs)
    {
        s_tickEvent = std::make_unique<platform::Event>(false, false);
    }
    CSchedulerTimer(const CSchedulerTimer&) = delete;
    CSchedulerTimer& operator=(const CSchedulerTimer&) = delete;

    virtual ~CSchedulerTimer()
    {
        StopTimer();
        s_tickEvent.reset();
    }

    void StartTimer()
    {
        std::lock_guard lock(m_lock);
        if (m_timerId != -1)
            return;
        m_stopping = false;
        try {
            m_thread = std::thread([this] { Tick(); });
        } catch (const std::system_error&) {
            return;  // the system refused: the timer does not run
        }
        m_timerId = ++m_lastTimerId;
        m_running.Set();
    }

    void StopTimer()
    {
        std::lock_guard lock(m_lock);
        if (m_timerId == -1)
            return;
        {
            std::lock_guard stateLock(m_stateLock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
        m_timerId = -1;
        m_running.Reset();
    }

    platform::Event& GetRunningEvent() { return m_running; }
    static platform::Event& GetTickEvent() { return *s_tickEvent; }
    std::int32_t GetTimerId() const
    {
        std::lock_guard lock(m_lock);
        return m_timerId;
    }

private:
    // The timer thread: one tick per period, measured from the start so a
    // slow tick does not shift the later ones; after a stall (a suspended
    // machine) it starts afresh rather than catching up. A zero period
    // ticks every millisecond instead of spinning.
    void Tick()
    {
        const auto period = std::chrono::milliseconds(m_period == 0 ? 1 : m_period);
        auto next = std::chrono::steady_clock::now() + period;
        std::unique_lock lock(m_stateLock);
        while (!m_wake.wait_until(lock, next, [this] { return m_stopping; })) {
            s_tickEvent->Set();
            next += period;
            const auto now = std::chrono::steady_clock::now();
            if (next < now)
                next = now + period;
        }
    }

    const std::uint32_t m_period;
    platform::Event m_running {true, false};
    mutable std::mutex m_lock;  // serialises starting and stopping
    std::int32_t m_timerId = -1;
    std::int32_t m_lastTimerId = 0;

    std::mutex m_stateLock;  // guards m_stopping for the timer thread
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;

    static inline std::unique_ptr<platform::Event> s_tickEvent;
};

// The two instantiations of the system.
struct CSchedulerTimerForCallScheduler {};
struct CSchedulerTimerForLogArbitrator {};

}  // namespace drevant

// The base of every worker thread of the communications engine: the call
// scheduler, the modem threads, the log threads, the log arbitrator, the
// real-time reaction thread and the base-unit and NMEA threads.
//
// A worker is built in two steps: the object is constructed and completed by
// the derived class while no thread runs, then the creator calls
// ResumeThread(), which starts a thread running the derived Go(). A Go() that
// others wait for calls SetStartEvent() first; WaitForThreadToStart() waits up
// to ten seconds for it. TerminateThread() only asks: Go() polls
// IsTerminating() (or waits on StopEvent()) and returns.
//
// Invariants:
// - The termination counter only grows; the thread is terminating once it
//   is above 0, and stays so.
// - No part of Go() runs before ResumeThread(); Go() runs at most once.
// - The owner asks the thread to end and waits for it before destroying the
//   object; a derived destructor that Go() depends on calls
//   TerminateThread() and Join() itself (the base destructor also does, but
//   by then the derived members are gone).
#pragma once

#include "platform/threads/Event.h"
#include "platform/threads/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace drevant {

// Results of the waits below, as the engine's callers compare them.
constexpr std::uint32_t kWaitObject0 = 0;
constexpr std::uint32_t kWaitTimeout = 258;

class CUserThread : public platform::WorkerThread {
public:
    static constexpr std::chrono::milliseconds kStartTimeout {10000};

    ~CUserThread() override;

    // Starts the thread that runs Go(); false when one was already started
    // or the system refused a thread.
    bool ResumeThread();

    // Asks the thread to end and returns at once.
    virtual void TerminateThread();
    bool IsTerminating() const { return m_terminationCounter.load() > 0; }
    std::int32_t TerminationCount() const { return m_terminationCounter.load(); }

    // 0 once Go() has set the start event, 258 after ten seconds without.
    std::uint32_t WaitForThreadToStart();
    // 0 once Go() has returned, 258 when the time-out passed first.
    std::uint32_t WaitForThreadToEnd(std::chrono::milliseconds timeout);

protected:
    CUserThread() = default;

    // The body of the thread; the base's returns at once.
    virtual void Go() {}
    void SetStartEvent() { m_startEvent.Set(); }

private:
    void Run() final;

    std::atomic<std::int32_t> m_terminationCounter {0};
    platform::Event m_startEvent {true, false};
    platform::Event m_endEvent {true, false};
};

}  // namespace drevant

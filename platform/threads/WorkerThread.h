// The base of the system's worker threads.
//
// A worker is built in two steps, as the Windows threads of the system were:
// the object is constructed (no thread runs yet), the derived class finishes
// setting it up, then Start() creates the thread, which runs the derived
// Run(). Run() calls SignalStarted() once it is ready, and the creator may
// wait for that with WaitUntilStarted(). To stop, RequestStop() raises a flag
// that Run() polls with IsStopRequested() and sets a stop event that ends
// waits early (WaitForStop, or WaitForAny with StopEvent()).
//
// Invariants:
// - At most one thread per object; Start() gives false when one was already
//   started or the system refused a thread.
// - An exception escaping Run() ends the thread, never the program.
// - The destructor requests a stop and joins. A derived class whose Run()
//   uses its own members must do the same in its own destructor (call
//   RequestStop() and Join()), since those members are gone by the time the
//   base destructor runs. Destroying a worker from its own thread detaches it.
// - Threads run at normal priority; no waiting here polls.
#pragma once

#include "platform/threads/Event.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThread {
public:
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    virtual ~WorkerThread();

    bool Start();
    // True once Run() signalled that it started; false when the time-out
    // passed or Run() ended without signalling.
    bool WaitUntilStarted(std::chrono::milliseconds timeout);

    void RequestStop();
    bool IsStopRequested() const { return m_stopRequested.load(); }
    // A manual-reset event set by RequestStop().
    Event& StopEvent() { return m_stopEvent; }

    // Waits for the thread to end; returns at once when none was started or
    // when called from the worker itself.
    void Join();

protected:
    WorkerThread() = default;

    virtual void Run() = 0;
    void SignalStarted() { m_started.Set(); }
    // Sleeps for the time-out or until a stop is requested; true when it was.
    bool WaitForStop(std::chrono::milliseconds timeout);

private:
    void ThreadMain();

    bool IsWorkerThread() const { return m_workerId.load() == std::this_thread::get_id(); }

    std::mutex m_threadLock;  // guards m_thread
    std::thread m_thread;
    std::atomic<std::thread::id> m_workerId {};
    std::atomic<bool> m_stopRequested {false};
    Event m_stopEvent {true, false};
    Event m_started {true, false};
    Event m_finished {true, false};
};

}  // namespace platform

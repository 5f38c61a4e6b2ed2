// Restarts of modems that reset after an error, run one at a time on a
// thread of their own, so that the window that hears of the reset (on the
// user-interface thread) hands the restart over and goes on at once: ending
// the old thread and starting a new one waits for other threads, which the
// user-interface thread must never do.
//
// Invariants:
// - A port is queued at most once: a second request for a port still
//   waiting is the same restart.
// - Requests run in the order they came, each to its end before the next.
// - Stop() drops what is still queued, lets a running restart finish and
//   ends the thread; requests after it are ignored. The owner stops the
//   restarter before anything the restart touches goes.
// - While watching, the same thread runs the owner's look (for devices that
//   came back) once per interval, between restarts; the look says whether
//   to go on watching.
#pragma once

#include "platform/threads/Event.h"
#include "platform/threads/WorkerThread.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace drevant {

class CModemRestarter final : public platform::WorkerThread {
public:
    using Restart = std::function<void(const std::string& com)>;
    // True while there is still something to look for.
    using Look = std::function<bool()>;

    CModemRestarter(Restart restart, Look look, std::chrono::milliseconds interval);
    ~CModemRestarter() override;

    // Queues the port's restart and returns at once; starts the thread on
    // the first request.
    void Request(const std::string& com);
    // Runs the look every interval from now until it says to stop.
    void Watch();
    void Stop();
    // True once Stop() was called: a restart running then reports quietly.
    bool IsStopping() const { return IsStopRequested(); }

private:
    void Run() override;
    bool TakeNext(std::string& com);

    Restart m_restart;
    Look m_look;
    std::chrono::milliseconds m_interval;
    bool m_watching = false;
    unsigned m_watchRequests = 0;  // Watch() calls so far
    std::mutex m_lock;
    std::deque<std::string> m_queued;
    bool m_started = false;
    platform::Event m_wake {false, false};
};

}  // namespace drevant

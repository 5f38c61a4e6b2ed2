/*
 * Runs modem restarts and device looks one after another on a single background thread, started by
 * the first request. Callers only queue a port name or turn the watch on, wake the thread and
 * return. Each round empties the queue, looks once if watching, then waits.
 */
#include "drevant/engine/modem/ModemRestarter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace drevant {

namespace {
// An idle restarter looks again this often; requests and Stop() wake it.
constexpr std::chrono::minutes kIdleWait {1};
}  // namespace

CModemRestarter::CModemRestarter(Restart restart, Look look, std::chrono::milliseconds interval)
    : m_restart(std::move(restart)), m_look(std::move(look)), m_interval(interval)
{
}

CModemRestarter::~CModemRestarter() { Stop(); }

void CModemRestarter::Request(const std::string& com)
{
    {
        std::lock_guard lock(m_lock);
        if (IsStopRequested()) return;
        // A port still waiting is not queued twice; one whose restart is already running has left
        // the queue and can be.
        if (std::find(m_queued.begin(), m_queued.end(), com) == m_queued.end()) m_queued.push_back(com);
        // A failed start leaves m_started false, so the next request tries again.
        if (!m_started) m_started = Start();
    }
    m_wake.Set();
}

void CModemRestarter::Watch()
{
    {
        std::lock_guard lock(m_lock);
        if (IsStopRequested()) return;
        m_watching = true;
        ++m_watchRequests;
        if (!m_started) m_started = Start();
    }
    m_wake.Set();
}

void CModemRestarter::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_queued.clear();
    }
    // Not under the lock: Run() takes it, so joining while holding it could deadlock.
    RequestStop();
    Join();
}

bool CModemRestarter::TakeNext(std::string& com)
{
    std::lock_guard lock(m_lock);
    if (m_queued.empty()) return false;
    com = std::move(m_queued.front());
    m_queued.pop_front();
    return true;
}

void CModemRestarter::Run()
{
    std::array<platform::Event*, 2> events {&m_wake, &StopEvent()};
    while (!IsStopRequested()) {
        std::string com;
        while (!IsStopRequested() && TakeNext(com)) m_restart(com);
        bool watching = false;
        unsigned requests = 0;
        {
            std::lock_guard lock(m_lock);
            watching = m_watching;
            // If this reads 3, a Watch() during the look makes it 4, and the watch stays on.
            requests = m_watchRequests;
        }
        if (watching && !IsStopRequested() && m_look) {
            const bool more = m_look();
            std::lock_guard lock(m_lock);
            // A Watch() while the look ran keeps the watch on.
            if (!more && requests == m_watchRequests) m_watching = false;
        }
        platform::WaitForAny(events, watching ? m_interval : kIdleWait);
    }
}

}  // namespace drevant

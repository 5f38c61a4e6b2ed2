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

CModemRestarter::CModemRestarter(Restart restart) : m_restart(std::move(restart)) {}

CModemRestarter::~CModemRestarter() { Stop(); }

void CModemRestarter::Request(const std::string& com)
{
    {
        std::lock_guard lock(m_lock);
        if (IsStopRequested()) return;
        if (std::find(m_queued.begin(), m_queued.end(), com) == m_queued.end()) m_queued.push_back(com);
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
        platform::WaitForAny(events, kIdleWait);
    }
}

}  // namespace drevant

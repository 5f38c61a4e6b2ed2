/*
 * Turns each operation or message number asked for into a text and keeps the texts in a locked
 * set, so that only a new one is logged.
 */
#include "kovra/frame/FacadeStandIn.h"

#include "shared/log/Log.h"

#include <cstdio>

namespace kovra {

namespace {
constexpr int kLogLevel = 2;
}

intptr_t CFacadeStandIn::Answer(const platform::AppMessage& message)
{
    char number[16];
    std::snprintf(number, sizeof number, "0x%04X", static_cast<unsigned>(message.id));
    Note(number);
    return 0;
}

void CFacadeStandIn::Note(const std::string& what)
{
    {
        // Released before the log call, which therefore never runs under this lock.
        std::lock_guard guard(m_lock);
        if (!m_asked.insert(what).second) {
            return;
        }
    }
    CLog::AddToLog(kLogLevel, "CMainFrame: no user-interface facade serves %s; answered 0", what.c_str());
}

std::set<std::string> CFacadeStandIn::Asked() const
{
    std::lock_guard guard(m_lock);
    return m_asked;
}

}  // namespace kovra

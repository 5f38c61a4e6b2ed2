/*
 * Keeps the latest event times in a sorted set and compares the span between its ends with the
 * rule.
 */
#include "shared/watchdog/HazardWatchDog.h"

#include "shared/time/Chunk.h"

void CHazardWatchDog::SetRules(int count, int minutes)
{
    m_iRuleCount = count;
    m_iRuleMinutes = minutes;
}

void CHazardWatchDog::GetRules(int& count, int& minutes) const
{
    count = m_iRuleCount;
    minutes = m_iRuleMinutes;
}

void CHazardWatchDog::Reset()
{
    m_Times.clear();
}

CHazardWatchDog::E_Recommendation CHazardWatchDog::HeyItHappend(const COleDateTime& time)
{
    if (time.GetStatus() != COleDateTime::valid) {
        return eInvalidTime;
    }
    m_Times.insert(time);
    // Inserting first lets a late-arriving old time be the one dropped. With the count at -1 each
    // time is dropped at once.
    if (static_cast<long long>(m_Times.size()) > m_iRuleCount) {
        m_Times.erase(m_Times.begin());
    }
    if (!m_Times.empty() && static_cast<long long>(m_Times.size()) == m_iRuleCount) {
        const int span = CChunk(*m_Times.begin(), *m_Times.rbegin()).GetSpanInSeconds();
        // The span must be strictly shorter: for 30 minutes, 1799 seconds fires and 1800 does not.
        if (static_cast<long long>(span) < static_cast<long long>(m_iRuleMinutes) * 60) {
            m_iLastHazardPeriodSeconds = span;
            Reset();
            return eHazardPresent;
        }
    }
    return eNothingToReport;
}

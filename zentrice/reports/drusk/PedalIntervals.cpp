#include "zentrice/reports/drusk/PedalIntervals.h"

#include <algorithm>
#include <iterator>

void CPedalIntervals::OnEvent(const COleDateTime& t, bool engage)
{
    if (m_State != EState::eUnknown && t < m_Last) {
        return;
    }
    if (m_State == EState::eEngaged) {
        if (engage) {
            ++m_nSuspicious;
        } else {
            m_Intervals.emplace_back(m_Last, t);
        }
    } else if (m_State == EState::eDisengaged && !engage) {
        ++m_nSuspicious;
    }
    m_State = engage ? EState::eEngaged : EState::eDisengaged;
    m_Last = t;
}

int CPedalIntervals::StatusAt(const COleDateTime& t) const
{
    if (m_Intervals.empty()) {
        return -1;
    }
    // Intervals follow each other in time: the last one starting at or
    // before t is the only one that can hold it.
    const auto after = std::upper_bound(m_Intervals.begin(), m_Intervals.end(), t,
                                        [](const COleDateTime& time, const auto& interval) {
                                            return time < interval.first;
                                        });
    if (after == m_Intervals.begin()) {
        return 0;
    }
    return t < std::prev(after)->second ? 1 : 0;
}

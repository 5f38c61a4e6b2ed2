/*
 * Derives band limits from the sorted lower bounds and sums whole band values, never a share of a
 * band that lies partly in the range.
 */
#include "zentrice/reports/RevbandRally.h"

#include <algorithm>
#include <climits>
#include <iterator>

int CRevbandEntry::GetValueForRpmRange(int lo, int hi) const
{
    const bool holdsLow = m_iLowerRpm <= lo && lo < m_iUpperRpm;
    const bool holdsHigh = m_iLowerRpm < hi && hi <= m_iUpperRpm;
    // For 1000 to 2000, a band 800 to 1200 counts by its low end and 1200 to 1800 lies within, but
    // 2000 to 2500 gives 0.
    const bool liesWithin = lo <= m_iLowerRpm && m_iUpperRpm <= hi;
    return holdsLow || holdsHigh || liesWithin ? m_iValue : 0;
}

bool CRevbandRally::AddBand(int lowerRpm, int value)
{
    CRevbandEntry entry(lowerRpm);
    entry.SetValue(value);
    m_Bands.insert_or_assign(lowerRpm, entry);
    return true;
}

void CRevbandRally::AssignUpperBounds()
{
    for (auto it = m_Bands.begin(); it != m_Bands.end(); ++it) {
        auto next = std::next(it);
        it->second.SetUpperRpm(next == m_Bands.end() ? s_iTopRpm : next->first);
    }
}

int CRevbandRally::GetTotalForRpmRange(int lo, int hi)
{
    AssignUpperBounds();
    if (m_Bands.empty()) {
        return s_iNoBands;
    }
    long long total = 0;
    for (const auto& [lower, entry] : m_Bands) {
        total += entry.GetValueForRpmRange(lo, hi);
    }
    // Summed in 64 bits so that a large total stops at the int limits.
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

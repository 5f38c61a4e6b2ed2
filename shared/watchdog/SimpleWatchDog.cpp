/*
 * Keeps a saturating running count and latches the verdict at the limit.
 */
#include "shared/watchdog/SimpleWatchDog.h"

#include <limits>

void CSimpleWatchDog::Reset()
{
    m_iHappenings = 0;
    m_eVerdict = eUnderLimit;
}

CSimpleWatchDog::E_Verdict CSimpleWatchDog::HeyItHappend(int n)
{
    int sum = 0;
    if (__builtin_add_overflow(m_iHappenings, n, &sum)) {
        sum = n > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    m_iHappenings = sum;
    if (m_iHappenings < m_iLimit) {
        // A negative n can lead back here, yet the stored verdict stays as it was.
        return eUnderLimit;
    }
    m_eVerdict = eLimitReached;
    return eLimitReached;
}

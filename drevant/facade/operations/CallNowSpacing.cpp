/*
 * Hands out time stamps that keep quick successive requests in order, by adding an offset that
 * grows with each request made within the same second.
 */
#include "drevant/facade/operations/CallNowSpacing.h"

#include "shared/time/Clock.h"

namespace drevant {

namespace {
constexpr double kSpacingSteps = 2;  // two tenths of a second
}

// The comparison is with the first request of the group, not the latest. The third request of a
// group gets the current time plus 0.4 s.
COleDateTime CCallNowSpacing::Next()
{
    std::lock_guard lock(m_lock);
    const COleDateTime now = CClock::GetLocalDateTime();
    if (m_last.GetStatus() == COleDateTime::valid && CClock::AreTimesSameToOneSecond(m_last, now)) {
        m_offsetDays += kSpacingSteps * CClock::Get100MsFraction();
    } else {
        m_last = now;
        m_offsetDays = 0;
    }
    return COleDateTime(static_cast<double>(CClock::GetLocalDateTime()) + m_offsetDays);
}

}  // namespace drevant

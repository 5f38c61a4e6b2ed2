/*
 * Finds the fix nearest to a target time by walking forward from a remembered position until the
 * distance starts to grow. Candidate filters the messages; Find keeps its place in m_nNextStart
 * between calls and notes in m_boExhausted that nothing is left. This relies on rising targets and
 * on messages sorted by time.
 */
#include "zentrice/reports/nearestfix/NearestFixFinder.h"

#include <cstdlib>
#include <limits>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"

namespace {

// The fix a message offers the search, or null: real-time events records
// and fixes without a valid time are no candidates.
const CGPSFix* Candidate(const CMessage* message)
{
    // This test comes first because such a record can carry a fix too and would then pass the cast
    // below.
    if (message == nullptr || dynamic_cast<const CGsmDownloadRTEvents*>(message) != nullptr) {
        return nullptr;
    }
    const auto* fix = dynamic_cast<const CGPSFix*>(message);
    if (fix == nullptr || fix->GetFixTimeStamp().GetStatus() != COleDateTime::valid) {
        return nullptr;
    }
    return fix;
}

}  // namespace

CNearestFixFinder::CNearestFixFinder(const CMessageCollection& messages, long maxSeconds, int mode)
    : m_Messages(messages), m_lMaxSeconds(maxSeconds), m_nMode(mode)
{
}

CLocation CNearestFixFinder::Find(const COleDateTime& target, COleDateTime& fixTime, long& offset)
{
    fixTime.SetStatus(COleDateTime::invalid);
    const unsigned long count = m_Messages.GetMessageCount();
    if (count == 0 || m_boExhausted || m_nMode != kModeNearest) {
        return CLocation();
    }
    const CGPSFix* nearest = nullptr;
    int nearestIndex = -1;
    long nearestOffset = std::numeric_limits<int>::max();
    for (unsigned int i = static_cast<unsigned int>(m_nNextStart); i < count; ++i) {
        const CGPSFix* fix = Candidate(m_Messages.GetMessageA(i));
        if (fix == nullptr) {
            continue;
        }
        const long fixOffset = CClock::GetDifferenceInSeconds(target, fix->GetFixTimeStamp());
        // Only a strictly greater distance stops the walk, so a tie moves on to the later fix. For
        // offsets -10, -5, 5 and 20 the fix at 5 is taken and the one at 20 ends the loop.
        if (nearest != nullptr && std::labs(fixOffset) > std::labs(nearestOffset)) {
            break;
        }
        nearest = fix;
        nearestIndex = static_cast<int>(i);
        nearestOffset = fixOffset;
    }
    if (nearest == nullptr) {
        m_boExhausted = true;
        return CLocation();
    }
    // The next search starts at this fix, not after it, since it may also be nearest to the next
    // target. The place is kept even when the window test below fails.
    m_nNextStart = nearestIndex;
    offset = nearestOffset;
    if (std::labs(nearestOffset) > std::labs(m_lMaxSeconds)) {
        return CLocation();
    }
    fixTime = nearest->GetFixTimeStamp();
    return CLocation(nearest->GetLatitude(), nearest->GetLongitude());
}

/*
 * Moves a position through the times of a loaded track. Loading sets the position to the first
 * record and stops play; interval steps and seeks search from the current position and hand their
 * result to JumpTo, which keeps it inside the track.
 */
#include "lumvex/views/replay/logic/ReplayCursor.h"

#include <algorithm>

#include "shared/time/Clock.h"

namespace replay {

void CReplayCursor::Load(std::vector<COleDateTime> localTimes)
{
    m_times = std::move(localTimes);
    m_position = 0;
    m_playing = false;
}

void CReplayCursor::Clear() { Load({}); }

// Maximum() is 0 for an empty track, so the bounds stay in order and the position becomes 0.
void CReplayCursor::JumpTo(int index) { m_position = std::clamp(index, 0, Maximum()); }

void CReplayCursor::IncrementLeft()
{
    if (m_position > 0) --m_position;
}

bool CReplayCursor::IncrementRight()
{
    if (m_position < Maximum()) {
        ++m_position;
        return false;
    }
    const bool wasPlaying = m_playing;
    m_playing = false;
    return wasPlaying;
}

void CReplayCursor::StepRight(int minutes)
{
    if (!HasTrack()) return;
    // The allowance keeps rounding in the day fractions from making a record exactly the interval
    // away count as too near.
    const double interval = minutes * CClock::GetMinuteFraction() - CClock::GetFloatingPointAllowance();
    const double t0 = TimeAt(m_position);
    int i = m_position;
    double d = 0;
    do {
        d = TimeAt(i) - t0;
        ++i;
    } while (d < interval && i < Maximum());
    // From the last record i ends one past the track; JumpTo brings it back.
    JumpTo(i);
}

void CReplayCursor::StepLeft(int minutes)
{
    if (!HasTrack()) return;
    const double interval = minutes * CClock::GetMinuteFraction() - CClock::GetFloatingPointAllowance();
    const double t0 = TimeAt(m_position);
    int a = m_position;
    int i = a;
    for (;;) {
        const double d = t0 - TimeAt(a);
        i = a - 1;
        if (d >= interval || i <= 0) break;
        a = i;
    }
    JumpTo(i);
}

// The search starts at the neighbouring record. With records at 10:00, 10:05 and 10:10, shown
// 10:00 and target 10:03, it stops at 10:05. If no record reaches the target, it ends at the
// track's last or first record.
void CReplayCursor::Seek(const COleDateTime& previous, const COleDateTime& target)
{
    if (!HasTrack()) return;
    int i = m_position;
    if (previous < target) {
        while (i < Maximum()) {
            ++i;
            if (!(m_times[static_cast<size_t>(i)] < target)) break;
        }
    } else {
        while (i > 0) {
            --i;
            if (!(m_times[static_cast<size_t>(i)] > target)) break;
        }
    }
    JumpTo(i);
}

}  // namespace replay

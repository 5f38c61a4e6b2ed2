// The engaged intervals of one pedal (brake or clutch) from its engage and
// disengage events in time order.
//
// State machine, from unknown: an event earlier than the last one is
// ignored; engage after engage and disengage after disengage are
// suspicious; disengage after engage closes an interval from the engage
// time; anything from unknown only sets the state. Intervals are half-open:
// start included, end excluded.
#pragma once

#include <utility>
#include <vector>

#include "platform/datetime/COleDateTime.h"

class CPedalIntervals {
public:
    void Engage(const COleDateTime& t) { OnEvent(t, true); }
    void Disengage(const COleDateTime& t) { OnEvent(t, false); }

    // 1 when t lies in an interval, 0 when in none, -1 with no interval.
    int StatusAt(const COleDateTime& t) const;
    int GetSuspicious() const { return m_nSuspicious; }
    const std::vector<std::pair<COleDateTime, COleDateTime>>& Intervals() const { return m_Intervals; }

private:
    enum class EState { eUnknown, eEngaged, eDisengaged };
    void OnEvent(const COleDateTime& t, bool engage);

    EState m_State = EState::eUnknown;
    COleDateTime m_Last;
    int m_nSuspicious = 0;
    std::vector<std::pair<COleDateTime, COleDateTime>> m_Intervals;
};

// Places records that carry no position (temperature readings, trailer tag
// changes) at the GPS fix of their unit recorded nearest in time.
//
// A finder walks one unit's message collection (in time order) and is asked
// for a series of target times in increasing order. Candidates are messages
// that carry a fix (CGPSFix) with a valid fix time, except real-time events
// records, whose fix belongs to the event. Each search starts at the fix the
// previous search found, so a rising series of targets walks the collection
// once in total.
//
// Invariants:
// - Of two candidates equally far from the target the later one is taken.
// - The offset (fix time minus target, whole seconds) is reported whenever
//   a nearest fix exists, also when it lies outside the window; a position
//   and a fix time only when it lies inside (|offset| <= |window|).
// - Once a search meets no candidate at all the finder is exhausted and
//   answers every further question without a position.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/geo/Location.h"

class CMessageCollection;

class CNearestFixFinder {
public:
    // The one search rule: the fix nearest in time.
    static constexpr int kModeNearest = 1;

    CNearestFixFinder(const CMessageCollection& messages, long maxSeconds, int mode);

    // The position of the fix nearest to `target`, or an unknown location.
    // `fixTime` is made invalid first and receives the fix's time stamp
    // with a position; `offset` receives fix time minus target whenever a
    // nearest fix was found and is left alone otherwise.
    CLocation Find(const COleDateTime& target, COleDateTime& fixTime, long& offset);

    bool IsExhausted() const { return m_boExhausted; }

private:
    const CMessageCollection& m_Messages;
    long m_lMaxSeconds;
    int m_nMode;
    int m_nNextStart = 0;
    bool m_boExhausted = false;
};

// Counting real-time events by kind, for the "Event Groups" rows.
//
// Single events (alarms, system and modem events, driving-time warnings)
// are counted per kind. Paired events (power take-off, cruise control,
// brake, inputs, fridge, door, ...) are matched start to end into
// intervals; a start or end that does not pair up is suspicious.
//
// The state of one pair, closed at first:
//   closed + start at t: open, started at t
//   open   + start at t: suspicious + 1, started at t (the earlier start
//                        is dropped)
//   open   + end at t:   an interval completed, its whole seconds added
//   closed + end:        suspicious + 1
//   open at the list's end: suspicious + 1, nothing added
//
// An id whose kind is not known is logged and not counted.
#pragma once

#include <vector>

#include "platform/datetime/COleDateTime.h"

struct CSingleEvent {
    int m_nOccurrences = 0;
    int m_nEventID = -1;
};

class CPairedEventInterval {
public:
    CPairedEventInterval() = default;
    explicit CPairedEventInterval(int startId) : m_nStartEventID(startId) {}

    void AddStartEvent(const COleDateTime& time);
    void AddEndEvent(const COleDateTime& time);
    void CloseOpenInterval();

    int GetStartEventID() const { return m_nStartEventID; }
    int GetCompleted() const { return m_nCompleted; }
    int GetTotalSeconds() const { return m_nTotalSeconds; }
    int GetSuspicious() const { return m_nSuspicious; }
    bool IsOpen() const { return m_boOpen; }

private:
    int m_nStartEventID = -1;
    int m_nCompleted = 0;
    int m_nTotalSeconds = 0;
    int m_nSuspicious = 0;
    bool m_boOpen = false;
    COleDateTime m_Start;
};

class CSingleEventGroupAgent {
public:
    CSingleEventGroupAgent();  // one element per single-event id, in table order
    void HeyThereIsAnotherEvent(int eventId, const COleDateTime& time);
    const std::vector<CSingleEvent>& Elements() const { return m_Elements; }

private:
    std::vector<CSingleEvent> m_Elements;
};

class CPairedEventGroupAgent {
public:
    static constexpr int kPairKinds = 25;

    CPairedEventGroupAgent();  // one element per pair, in pair index order
    void HeyThereIsAnotherEvent(int eventId, const COleDateTime& time);
    void CloseOpenIntervals();
    const std::vector<CPairedEventInterval>& Elements() const { return m_Elements; }

private:
    std::vector<CPairedEventInterval> m_Elements;
};

/*
 * Tallies real-time events one at a time into tables that hold one slot per kind. Each agent fills
 * its table on construction; every event is then routed by its category array index to a slot,
 * where it raises a count or moves a start/end interval on. Pairs depend on the order of calls: an
 * end is measured against the latest start, so events should arrive in time order, and the open
 * intervals are closed after the last event.
 */
#include "zentrice/reports/realtimeevents/EventGroupAgents.h"

#include <iterator>

#include "comms/messages/DownloadRTEvents.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

namespace {

enum ECategory { eStart = 1, eEnd = 2 };

// The start id of pair index i: the id ranges hold 9, 8 and 8 pairs.
int PairStartId(int index)
{
    struct SRange {
        int firstIndex;
        int firstId;
    };
    // The ranges run from the highest first index down, so the first match is the right one; in
    // ascending order the entry for 0 would catch every index. Index 11 gives 0x3000 + 2 * 2 =
    // 0x3004 and index 17 gives 0x3200. Only a negative index reaches the -1 below.
    static constexpr SRange kRanges[] = {{17, 0x3200}, {9, 0x3000}, {0, 0x0000}};
    for (const SRange& range : kRanges) {
        if (index >= range.firstIndex) {
            return range.firstId + 2 * (index - range.firstIndex);
        }
    }
    return -1;
}

}  // namespace

void CPairedEventInterval::AddStartEvent(const COleDateTime& time)
{
    if (m_boOpen) {
        ++m_nSuspicious;
    }
    m_boOpen = true;
    m_Start = time;
}

void CPairedEventInterval::AddEndEvent(const COleDateTime& time)
{
    if (!m_boOpen) {
        ++m_nSuspicious;
        return;
    }
    ++m_nCompleted;
    m_nTotalSeconds += static_cast<int>(CClock::GetDifferenceInSeconds(m_Start, time));
    // m_Start keeps its old value; it is read only while the pair is open, and the next start
    // overwrites it.
    m_boOpen = false;
}

void CPairedEventInterval::CloseOpenInterval()
{
    if (m_boOpen) {
        ++m_nSuspicious;
        m_boOpen = false;
    }
}

CSingleEventGroupAgent::CSingleEventGroupAgent()
{
    for (int id : CGsmDownloadRTEvents::s_arrEventID) {
        m_Elements.push_back(CSingleEvent{0, id});
    }
}

void CSingleEventGroupAgent::HeyThereIsAnotherEvent(int eventId, const COleDateTime&)
{
    const int index = CGsmDownloadRTEvents::GetCategoryArrayIndex(eventId);
    if (index < 0 || index >= static_cast<int>(m_Elements.size())) {
        CLog::AddToLog(CLog::Error, "CSingleEventGroupAgent::HeyThereIsAnotherEvent() Invalid index=%d for iEventID=0x%0x(%d)",
                       index, eventId, eventId);
        return;
    }
    ++m_Elements[static_cast<std::size_t>(index)].m_nOccurrences;
}

CPairedEventGroupAgent::CPairedEventGroupAgent()
{
    for (int i = 0; i < kPairKinds; ++i) {
        m_Elements.emplace_back(PairStartId(i));
    }
}

void CPairedEventGroupAgent::HeyThereIsAnotherEvent(int eventId, const COleDateTime& time)
{
    const int index = CGsmDownloadRTEvents::GetCategoryArrayIndex(eventId);
    if (index < 0 || index >= static_cast<int>(m_Elements.size())) {
        CLog::AddToLog(CLog::Error, "CPairedEventGroupAgent::HeyThereIsAnotherEvent() Invalid index=%d for iEventID=0x%0x(%d)",
                       index, eventId, eventId);
        return;
    }
    CPairedEventInterval& pair = m_Elements[static_cast<std::size_t>(index)];
    // Whatever is not a start is taken as an end, so callers must pass start and end ids only.
    if (CGsmDownloadRTEvents::GetEventCategoryByEventId(eventId) == eStart) {
        pair.AddStartEvent(time);
    } else {
        pair.AddEndEvent(time);
    }
}

void CPairedEventGroupAgent::CloseOpenIntervals()
{
    for (CPairedEventInterval& pair : m_Elements) {
        pair.CloseOpenInterval();
    }
}

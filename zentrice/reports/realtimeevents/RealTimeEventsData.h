// The rows of the real-time events report of one unit over a period.
//
// - "Events": one row per event of every real-time events record stamped
//   inside the period (start included, end excluded), in record order; the
//   time stamp in local time when the flag is set; the address and postcode
//   of the record's position. Geofence enter and leave events belong to the
//   geofence reports: their slots are skipped, the record's other events
//   are listed.
// - "Event Groups": the paired kinds that completed an interval or had a
//   suspicious event, in pair index order, then the single kinds that
//   occurred, in table order; one "ID" sequence over both. Durations are
//   measured between the events' UTC times, so an interval across a clock
//   change lasts what it lasted; a single kind's duration is -1.
// - "Event Metrics": one row when there are groups; the total duration
//   leaves out the singles' -1.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "shared/time/Chunk.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CMessageCollection;
class CShift;

class CRealTimeEventsData {
public:
    enum ETable : std::size_t { eEvents, eEventGroups, eEventMetrics, eTableCount };

    CRealTimeEventsData(CMessageCollection* messages, bool localTime, const CAnyChunk& period, const CShift* shift);
    virtual ~CRealTimeEventsData() = default;

    // True when any event was listed.
    bool CreateData();
    int CreateEventList();
    void CreateEventGroupList();
    void CreateEventMetrics();

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection* m_pMessages;
    int m_nMessageCount;
    bool m_boLocalTime;
    const CShift* m_pShift;
    CChunk m_AnalysisPeriod;
    std::vector<COleDateTime> m_EventTimesUTC;  // one per "Events" row
};

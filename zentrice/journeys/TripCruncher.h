// Trip crunching: one unit's messages over a report period cut into a trip.
//
// A trip (CTripChunk) is tiled without gaps by journeys (ignition on to
// off), standings (off to on), suspicious intervals (ignition events that
// contradict each other, lost ignition records, the edges of the data) and
// missing data (no messages). The cruncher flags the sub-chunks that belong
// to the report's shift days, crunches every journey into its activity
// chunks, totals the trip, fills in positions and odometer readings, and
// writes a vehicle's per-day activity totals. A second pass builds the
// power take-off intervals of a period from the unit's real-time events.
//
// Invariants:
// - Every sub-chunk is appended so that it starts where the one before it
//   ended and ends no later than the trip; the trip owns them all.
// - Journeys are never cut at a shift boundary; every other kind is.
// - Only flagged sub-chunks count in the trip's totals and the daily data.
// - A message index the cruncher keeps always lies inside the collection.
#pragma once

#include "shared/geo/Location.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/journeys/ReportSettings.h"

namespace NReportObjects {
class IDailyVehicleData;
}

class CTripCruncher {
public:
    // `localDays`: the report's days are local days (its period and shift
    // were entered in local time), so a day may have 23 or 25 hours.
    CTripCruncher(const CReportCalculationInfo& info, bool localDays) : m_pInfo(&info), m_boLocalDays(localDays) {}
    virtual ~CTripCruncher() = default;

    void Crunch(CTripChunk& trip, CMessageCollection& messages, const CAnyChunk& analysisPeriod, IShiftInfo& shift,
                int stopMinutes);
    // Power take-off intervals of the period under the parent, from the
    // real-time event records.
    void CrunchPowerTakeOff(CAnyCuteChunk& parent, CMessageCollection& events, const CAnyChunk& period);
    bool HasData() const { return m_boHasData; }
    bool HasIgnitionData() const { return m_boHasIgnitionData; }
    // Per-day totals of the flagged sub-chunks, days by the shift; 0.
    int FillDailyVehicleData(CTripChunk& trip, NReportObjects::IDailyVehicleData& data, IShiftInfo& shift,
                             const CAnyChunk& shiftPeriod);

    // The steps of Crunch, in their order.
    void CrunchIgnitions(CTripChunk& trip, CMessageCollection& messages);
    int FlagShiftChunks(CTripChunk& trip, const CAnyChunk& analysisPeriod, IShiftInfo& shift);
    void SetOdometerReadings(CTripChunk& trip, CMessageCollection& messages);
    void CrunchJourneys(CTripChunk& trip, CMessageCollection& messages, int stopMinutes);

protected:
    void ChunkIgnitionPair(CTripChunk& trip, const CIgnitionInfo& a, const CIgnitionInfo& b);
    void AddMissingDataAtEnds(CTripChunk& trip);
    static void PropagateKnownPositions(CTripChunk& trip);
    static void FillStandingPositions(CTripChunk& trip);

private:
    COleDateTime m_FirstMessageTime = InvalidTime();
    COleDateTime m_LastMessageTime = InvalidTime();
    bool m_boHasData = false;
    bool m_boHasIgnitionData = false;
    CLocation m_LastEventPosition;
    const CReportCalculationInfo* m_pInfo;
    bool m_boLocalDays;

    static COleDateTime InvalidTime();
};

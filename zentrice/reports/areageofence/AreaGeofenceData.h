// The rows of the area geofence report: when each of many units entered or
// left one place over the analysis period.
//
// Two ways to find crossings, by the request's calculation method:
// - 0, from messages: geofence events of real-time event records whose low
//   byte is the unit's short id for the place, STEPP alarms naming the
//   place, and Benefon tracking fixes inside the place's circle;
// - 1, from positions: GPS fixes tested against the circle, a crossing
//   being a change between outside and inside (every unit starts outside;
//   a point on the circle is inside).
// Any other method finds nothing.
//
// Invariants:
// - Rows are numbered from 1 across all units; "Event Groups" has a row
//   only for a unit with at least one "Events" row.
// - A unit with no cross-reference entry for the place has no short id and
//   matches no real-time geofence event (short id 0 means "not uploaded").
// - A place the place book does not hold has no centre or radius: no
//   distance test is made (no Benefon rows, no method-1 crossing), logged
//   once when the data is built.
// - "First/Last Timestamp" hold the zero date: nothing sets them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/time/Chunk.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CGsmDownloadRTEvents;
class CGPSFix;
class CMessage;

class CAreaGeofenceData : public NReportObjects::IEventListData {
public:
    enum ETable : std::size_t { eEvents, eEventGroups, eEventMetrics, eTableCount };
    enum EMethod : int { eFromMessages = 0, eFromPositions = 1 };

    CAreaGeofenceData(const Cint64& placeId, const std::string& requestName, bool localTime, int method,
                      const CAnyChunk& period, CUserPlaceCollection* places, CVehicleCollection* vehicles);
    static std::unique_ptr<NReportObjects::IEventListData> Make(const CZentrice& request, const Cint64& placeId,
                                                                const CShift& inactiveShift,
                                                                CUserPlaceCollection& places,
                                                                CVehicleCollection& vehicles);
    static void MakeEventMetrics(NReportObjects::IEventListData& data);

    // Adds one unit's rows; its enter plus leave events (Benefon not counted).
    long CreateEventList(CMessageCollection& messages) override;
    void CreateEventMetrics();
    // The number of "Events" rows so far.
    long CreateData() override { return m_nEvents; }

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    struct SUnit;

    void ListFromMessage(const CMessage& record, const COleDateTime& stamp, SUnit& unit);
    void ListFromPosition(const CGPSFix& fix, const COleDateTime& stamp, SUnit& unit);
    bool IsInside(const CGPSFix& fix) const;
    void AppendEvent(SUnit& unit, int eventId, const char* type, const COleDateTime& stamp);

    std::array<CTableRows, eTableCount> m_rows;
    int m_nEvents = 0;
    int m_nGroups = 0;
    int m_nTotalEnter = 0;
    int m_nTotalLeave = 0;
    int m_nTotalBenefon = 0;
    bool m_boPlaceFound = false;
    int m_nRadiusMetres = 0;
    double m_dblLatitude = 0.0;
    double m_dblLongitude = 0.0;
    COleDateTime m_FirstTimestamp;
    COleDateTime m_LastTimestamp;
    std::string m_strReportName;
    CVehicleCollection* m_pVehicles;
    bool m_boLocalTime;
    CChunk m_AnalysisPeriod;
    std::string m_strRequestName;
    Cint64 m_PlaceId;
    int m_nMethod;
};

// The rows of the unit geofence report: every geofence crossing one unit
// reported over the analysis period, counted per geofence.
//
// Crossings come from three record kinds: geofence events inside real-time
// event records (a short id that the unit's cross reference turns into a
// place id), Benefon tracking fixes (the phone does not say which geofence)
// and Falcom STEPP alarms (which carry the place id).
//
// - "Events": one row per crossing stamped inside the period (start
//   included, end excluded), in record order; "Interval" is the time since
//   the previous row, "-" for the first.
// - "Event Groups": one row per geofence key (the place id's text, or the
//   geofence name when the id is below 2^28, e.g. unknown), in the walk
//   order of a 17-bucket hash map (HashMapWalkOrder).
// - "Event Metrics": one row when there are groups.
// No crossing: no rows at all, and CreateData gives 0.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "shared/time/Chunk.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CFalcomSteppAlarm;
class CGsmDownloadRTEvents;
class CMessage;
class CShift;
class CUserPlaceCollection;
class CVehicle;

struct CGeofenceEventsCounter {
    int enterEvents = 0;
    int leaveEvents = 0;
    int benefonEvents = 0;
};

class CUnitGeofenceData : public NReportObjects::IReportData {
public:
    enum ETable : std::size_t { eEvents, eEventGroups, eEventMetrics, eTableCount };
    enum EEventCode : int { eBenefon = 0, eEnter = 10, eLeave = 11 };

    CUnitGeofenceData(CMessageCollection* messages, CUserPlaceCollection* places, CVehicle* vehicle, bool localTime,
                      const CAnyChunk& period, const CShift* shift);
    static std::unique_ptr<NReportObjects::IReportData> Make(const CZentrice& request, CMessageCollection& messages,
                                                             CUserPlaceCollection& places, CVehicle& vehicle,
                                                             const CShift& shift);

    // The number of "Events" rows.
    long CreateData() override;
    int CreateEventList();
    void CreateEventGroupList();
    void CreateEventMetrics();

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

    // "%d  %02d:%02d:%02d": whole days, two blanks, hours, minutes, seconds.
    static std::string IntervalText(const COleDateTimeSpan& span);

private:
    struct SCrossing {
        int code;
        std::string name;
        Cint64 placeId;
    };

    void ListRealTimeEvents(const CGsmDownloadRTEvents& record, const COleDateTime& stamp);
    void ListSteppAlarm(const CFalcomSteppAlarm& alarm, const COleDateTime& stamp);
    void AppendEvent(const SCrossing& crossing, const COleDateTime& stamp, const CMessage& record);
    std::string NameOfShortId(int shortId, const Cint64& placeId);

    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection* m_pMessages;
    CUserPlaceCollection* m_pPlaces;
    CVehicle* m_pVehicle;
    int m_nMessages;
    // The counters by key, and the keys in the order first added.
    std::map<std::string, CGeofenceEventsCounter> m_Counters;
    std::vector<std::string> m_Keys;
    bool m_boLocalTime;
    const CShift* m_pShift;
    CChunk m_AnalysisPeriod;
    // Interval state of "Events" (CreateEventList runs once).
    std::string m_strInterval;
    COleDateTime m_Previous;
};

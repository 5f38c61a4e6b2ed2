/*
 * Turns the real-time event records of one unit into three row sets, each computed from the one
 * before. The event list is filtered from the messages, the groups are counted from the listed
 * rows, and the metrics are summed from the group rows. A side list of UTC times runs parallel to
 * the event rows, because the rows themselves may hold local time. The steps append to shared
 * members, so they must run once each and in that order.
 */
#include "zentrice/reports/realtimeevents/RealTimeEventsData.h"

#include <string>

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/DownloadRTEvents.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/frame/ShownPeriod.h"
#include "zentrice/reports/realtimeevents/EventGroupAgents.h"

namespace {

enum ECategory { eSingle = 0, eStart = 1, eEnd = 2, eGeofenceEntered = 3, eGeofenceLeft = 4 };

// Columns read back from an "Events" and an "Event Groups" row.
enum EEventColumn { eEventId = 1 };
// These positions must follow the order in which AddGroupRow adds its items: ID 0, event id 1,
// then the three sums.
enum EGroupColumn { eSumDuration = 2, eSumNumber = 3, eSumSuspicious = 4 };

constexpr long kSingleDuration = -1;

bool IsGeofence(int category) { return category == eGeofenceEntered || category == eGeofenceLeft; }

std::string AddressOf(const CGsmDownloadRTEvents& record)
{
    const CVehiclePos position = record.GetVehiclePos();
    std::string address;
    std::string postcode;
    CZentrice::GetAddressAndPostcode_Caller(position.GetLatitude(), position.GetLongitude(), address, postcode);
    return address + " " + postcode;
}

void AddGroupRow(CTableRows& rows, int eventId, long duration, long number, long suspicious)
{
    CTableEntry& row = rows.Append();
    // The row is already appended, so Size() - 1 is its own position and the IDs start at 0.
    row.AddItem(static_cast<int>(rows.Size() - 1));
    row.AddItem(eventId);
    row.AddItem(duration);
    row.AddItem(number);
    row.AddItem(suspicious);
}

}  // namespace

// The messages and the shift are kept as pointers and read later, so both must be non-null and
// outlive this object; the period is copied. The message count is taken once, so messages added
// afterwards are not seen.
CRealTimeEventsData::CRealTimeEventsData(CMessageCollection* messages, bool localTime, const CAnyChunk& period,
                                         const CShift* shift)
    : m_pMessages(messages),
      m_nMessageCount(static_cast<int>(messages->GetMessageCount())),
      m_boLocalTime(localTime),
      m_pShift(shift),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd())
{
}

bool CRealTimeEventsData::CreateData()
{
    const int listed = CreateEventList();
    CreateEventGroupList();
    CreateEventMetrics();
    return listed > 0;
}

int CRealTimeEventsData::CreateEventList()
{
    CTableRows& rows = m_rows[eEvents];
    for (int m = 0; m < m_nMessageCount; ++m) {
        const auto* record = dynamic_cast<const CGsmDownloadRTEvents*>(m_pMessages->GetMessageA(m));
        if (record == nullptr) {
            continue;
        }
        const COleDateTime utc = record->GetTimeStamp();
        // The period is tested against the UTC stamp, before any conversion, so the local time
        // flag changes how a time is shown but not which records are listed.
        if (!m_AnalysisPeriod.DoesContain(utc, true, false)) {
            continue;
        }
        const COleDateTime stamp = m_boLocalTime ? CClock::ConvertSmartlyFromUTCToLocal(utc) : utc;
        // Looked up once per record, since all events of a record share its position.
        const std::string address = AddressOf(*record);
        for (int i = 0; i < record->GetEventCount(); ++i) {
            const int id = record->GetIndexedEvent(i);
            if (IsGeofence(CGsmDownloadRTEvents::GetEventCategoryByEventId(id))) {
                continue;
            }
            CTableEntry& row = rows.Append();
            row.AddItem(static_cast<int>(rows.Size() - 1));
            row.AddItem(id);
            row.AddItem(stamp);
            row.AddItem(address.c_str());
            // Must be pushed for each appended row and for no other slot: CreateEventGroupList
            // reads entry e as the time of row e.
            m_EventTimesUTC.push_back(utc);
        }
    }
    return static_cast<int>(rows.Size());
}

void CRealTimeEventsData::CreateEventGroupList()
{
    if (m_rows[eEvents].Empty()) {
        return;
    }
    CPairedEventGroupAgent paired;
    CSingleEventGroupAgent single;
    for (std::size_t e = 0; e < m_rows[eEvents].Size(); ++e) {
        const int id = m_rows[eEvents].At(e).GetIntegerItem(eEventId);
        const COleDateTime& time = m_EventTimesUTC[e];
        const int category = CGsmDownloadRTEvents::GetEventCategoryByEventId(id);
        if (category == eSingle) {
            single.HeyThereIsAnotherEvent(id, time);
        } else if (category == eStart || category == eEnd) {
            paired.HeyThereIsAnotherEvent(id, time);
        } else if (!IsGeofence(category)) {
            // An event of an unknown category stays in the "Events" rows but reaches no group, so
            // it is missing from the metrics too.
            CLog::AddToLog(CLog::Error, "CRealTimeEventsData::CreateEventGroupList() Invalid iEventCategory=%d iCurrentEventID=%X",
                           category, id);
        }
    }
    // Has to come after the last event and before the rows are built; otherwise a start without an
    // end would not show up as suspicious.
    paired.CloseOpenIntervals();
    CTableRows& groups = m_rows[eEventGroups];
    for (const CPairedEventInterval& pair : paired.Elements()) {
        if (pair.GetCompleted() > 0 || pair.GetSuspicious() > 0) {
            AddGroupRow(groups, pair.GetStartEventID(), pair.GetTotalSeconds(), pair.GetCompleted(),
                        pair.GetSuspicious());
        }
    }
    for (const CSingleEvent& kind : single.Elements()) {
        if (kind.m_nOccurrences > 0) {
            AddGroupRow(groups, kind.m_nEventID, kSingleDuration, kind.m_nOccurrences, 0);
        }
    }
}

void CRealTimeEventsData::CreateEventMetrics()
{
    if (m_rows[eEventGroups].Empty()) {
        return;
    }
    long duration = 0;
    long number = 0;
    long suspicious = 0;
    for (const CTableEntry* group : m_rows[eEventGroups].Rows()) {
        // Skips the -1 of the single kinds: groups of 120, 45 and -1 seconds total 165, not 164.
        if (const long seconds = group->GetLongItem(eSumDuration); seconds > 0) {
            duration += seconds;
        }
        // Completed intervals and single occurrences go into the same total.
        number += group->GetLongItem(eSumNumber);
        suspicious += group->GetLongItem(eSumSuspicious);
    }
    const SShownPeriod shown = SShownPeriod::Of(m_AnalysisPeriod, *m_pShift, m_boLocalTime);
    CTableEntry& row = m_rows[eEventMetrics].Append();
    row.AddItem(0);
    row.AddItem(m_pMessages->GetVehicleId().c_str());
    // Items are positional: the period and shift columns belong between the vehicle id and the
    // totals, and the zone columns after them, as the report's layout lists them.
    shown.AddPeriodAndShift(row);
    row.AddItem(duration);
    row.AddItem(number);
    row.AddItem(suspicious);
    shown.AddZone(row);
}

/*
 * Walks one unit's messages and derives three tables in a chain, each built from the rows of the
 * one before: crossings, then counts per geofence, then one row of totals. Each record kind is
 * reduced to an SCrossing, and AppendEvent is the one place that turns a crossing into a row and
 * keeps the running interval. The grouping reads the event rows back by column number, so the
 * order of AddItem calls matters inside this file as well as for the report's layout. The counters
 * are not cleared between calls, so CreateData is meant to run once per object.
 */
#include "zentrice/reports/unitgeofence/UnitGeofenceData.h"

#include <cstdio>

#include "comms/fleet/Vehicle.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/sms/SmsLogRecords.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"
#include "shared/util/HashKey.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/frame/ShownPeriod.h"

namespace {

constexpr const char* kEnterText = "Enter";
constexpr const char* kLeaveText = "Leave";
constexpr const char* kBenefonText = " Benefon";
constexpr const char* kBenefonGeofence = "Unknown Benefon Geofence";
constexpr const char* kNoInterval = "-";
// Place ids below 2^28 (their text opens with nine zeros) key by name.
constexpr const char* kShortIdPrefix = "000000000";
// A previous time in or before this year means there is no previous row.
constexpr int kNoPreviousYear = 2000;

// Zero-based positions of the items in the rows built below. They must change together with the
// AddItem calls in AppendEvent and CreateEventGroupList.
enum EGroupColumn : int { eGroupName = 2 };
enum EEventColumn : int { eEventCode = 1, eEventName = 5, eEventPlaceId = 6 };
enum EGroupCountColumn : int { eEntryCount = 3, eLeaveCount = 4, eBenefonCount = 5 };

// A record that is not a GPS fix skips the lookup, and the result is then a single blank, not an
// empty string.
std::string AddressOf(const CMessage& record)
{
    std::string address;
    std::string postcode;
    if (const auto* fix = dynamic_cast<const CGPSFix*>(&record)) {
        CZentrice::GetAddressAndPostcode_Caller(fix->GetLatitude(), fix->GetLongitude(), address, postcode);
    }
    return address + " " + postcode;
}

}  // namespace

// The message count is taken here, so messages appended later are not walked. The collection must
// not be null, as it is read at once. Starting the previous time in the year 2000 marks that no
// row exists yet.
CUnitGeofenceData::CUnitGeofenceData(CMessageCollection* messages, CUserPlaceCollection* places, CVehicle* vehicle,
                                     bool localTime, const CAnyChunk& period, const CShift* shift)
    : m_pMessages(messages),
      m_pPlaces(places),
      m_pVehicle(vehicle),
      m_nMessages(static_cast<int>(messages->GetMessageCount())),
      m_boLocalTime(localTime),
      m_pShift(shift),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd()),
      m_strInterval(kNoInterval),
      m_Previous(kNoPreviousYear, 1, 1, 0, 0, 0)
{
}

std::unique_ptr<NReportObjects::IReportData> CUnitGeofenceData::Make(const CZentrice& request,
                                                                     CMessageCollection& messages,
                                                                     CUserPlaceCollection& places, CVehicle& vehicle,
                                                                     const CShift& shift)
{
    return std::make_unique<CUnitGeofenceData>(&messages, &places, &vehicle, request.IsUsedLocalTime(),
                                               request.GetAnalysisPeriod(), &shift);
}

long CUnitGeofenceData::CreateData()
{
    // The order is fixed: the groups are counted from the event rows, and the totals are summed
    // from the group rows.
    const int events = CreateEventList();
    CreateEventGroupList();
    CreateEventMetrics();
    return events;
}

std::string CUnitGeofenceData::IntervalText(const COleDateTimeSpan& span)
{
    char text[64];
    // A span of 1 day, 2 hours, 3 minutes and 4 seconds gives "1  02:03:04".
    std::snprintf(text, sizeof text, "%ld  %02ld:%02ld:%02ld", static_cast<long>(span.GetDays()),
                  static_cast<long>(span.GetHours()), static_cast<long>(span.GetMinutes()),
                  static_cast<long>(span.GetSeconds()));
    return text;
}

int CUnitGeofenceData::CreateEventList()
{
    for (int i = 0; i < m_nMessages; ++i) {
        const CMessage* record = m_pMessages->GetMessageA(static_cast<unsigned int>(i));
        if (record == nullptr) {
            continue;
        }
        COleDateTime stamp = record->GetTimeStamp();
        // The period is checked on the stamp as recorded, before any change to local time;
        // converting first would shift the edges of the period by the zone offset.
        if (!m_AnalysisPeriod.DoesContain(stamp, true, false)) {
            continue;
        }
        if (m_boLocalTime) {
            stamp = CClock::ConvertSmartlyFromUTCToLocal(stamp);
        }
        if (const auto* events = dynamic_cast<const CGsmDownloadRTEvents*>(record)) {
            ListRealTimeEvents(*events, stamp);
        } else if (dynamic_cast<const CSmsBenefonTrackingFix*>(record) != nullptr) {
            AppendEvent({eBenefon, kBenefonGeofence, Cint64()}, stamp, *record);
        } else if (const auto* alarm = dynamic_cast<const CFalcomSteppAlarm*>(record)) {
            ListSteppAlarm(*alarm, stamp);
        } else {
            CLog::AddToLog(CLog::Error,
                           "CUnitGeofenceData::CreateEventList() Not CGsmDownloadRTEvents or "
                           "CSmsBenefonTrackingFix Message");
        }
    }
    return static_cast<int>(m_rows[eEvents].Size());
}

void CUnitGeofenceData::ListRealTimeEvents(const CGsmDownloadRTEvents& record, const COleDateTime& stamp)
{
    // One record can hold several events. Each crossing among them gets its own row with the same
    // stamp, so the second one shows the interval "0  00:00:00".
    for (int i = 0; i < record.GetEventCount(); ++i) {
        const int id = record.GetIndexedEvent(i);
        const int category = CGsmDownloadRTEvents::GetEventCategoryByEventId(id);
        if (category != CGsmDownloadRTEvents::eCategoryGeofenceEntered &&
            category != CGsmDownloadRTEvents::eCategoryGeofenceLeft) {
            continue;
        }
        // Only the low byte names the geofence within the unit: an event id of 0x0123 gives the
        // short id 0x23, that is 35.
        const int shortId = id & 0xFF;
        const Cint64 placeId = m_pVehicle->GetGeofenceCrossReference().GetFullGeofenceId(shortId);
        const bool enter = category == CGsmDownloadRTEvents::eCategoryGeofenceEntered;
        AppendEvent({enter ? eEnter : eLeave, NameOfShortId(shortId, placeId), placeId}, stamp, record);
    }
}

std::string CUnitGeofenceData::NameOfShortId(int shortId, const Cint64& placeId)
{
    // The full place id is preferred; when the cross reference gives none, the place is looked up
    // by the short id as its symbol.
    const CUserPlace* place =
        placeId.IsSet() ? m_pPlaces->GetUserPlace(placeId) : m_pPlaces->GetUserPlaceBySymbolId(shortId);
    if (place != nullptr) {
        return place->GetMapLabelText();
    }
    char text[80];
    // An unknown place still gets a name, so its crossing is listed and counted. snprintf cuts the
    // text to the buffer if it is too long.
    std::snprintf(text, sizeof text, "Error getting Geofence %s Name", placeId.GetFormattedString().c_str());
    return text;
}

void CUnitGeofenceData::ListSteppAlarm(const CFalcomSteppAlarm& alarm, const COleDateTime& stamp)
{
    const auto type = alarm.GetEventType();
    if (type != CFalcomSteppAlarm::ePlaceAlarm && type != CFalcomSteppAlarm::eGeofenceAlarm) {
        return;
    }
    const Cint64 placeId = alarm.GetUserPlaceId();
    // A place alarm counts as entering and a geofence alarm as leaving; the other alarm types were
    // dropped above without a row.
    AppendEvent({type == CFalcomSteppAlarm::ePlaceAlarm ? eEnter : eLeave, m_pPlaces->GetGeofenceName(placeId),
                 placeId},
                stamp, alarm);
}

void CUnitGeofenceData::AppendEvent(const SCrossing& crossing, const COleDateTime& stamp, const CMessage& record)
{
    // For the first row the previous year is 2000, which is not greater than 2000, so the interval
    // stays "-". From then on the previous stamp is that of the last row appended, whatever its
    // geofence.
    if (m_Previous.GetYear() > kNoPreviousYear) {
        m_strInterval = IntervalText(stamp - m_Previous);
    }
    CTableRows& rows = m_rows[eEvents];
    CTableEntry& row = rows.Append();
    // The new row is already counted in Size, so subtracting 1 numbers the rows from 0.
    row.AddItem(static_cast<int>(rows.Size() - 1));
    row.AddItem(crossing.code);
    row.AddItem(crossing.code == eEnter ? kEnterText : crossing.code == eLeave ? kLeaveText : kBenefonText);
    row.AddItem(stamp);
    row.AddItem(AddressOf(record).c_str());
    row.AddItem(crossing.name.c_str());
    row.AddItem(crossing.placeId.GetFormattedString().c_str());
    row.AddItem(m_strInterval.c_str());
    m_Previous = stamp;
}

void CUnitGeofenceData::CreateEventGroupList()
{
    if (m_rows[eEvents].Empty()) {
        return;
    }
    for (const CTableEntry* event : m_rows[eEvents].Rows()) {
        // Rows whose id text opens with nine zeros are grouped by name, so two such places with
        // the same name share one count. Longer ids are grouped by id and stay apart even under
        // equal names.
        const std::string placeText = event->GetStringItem(eEventPlaceId);
        const std::string key =
            placeText.rfind(kShortIdPrefix, 0) == 0 ? event->GetStringItem(eEventName) : placeText;
        // try_emplace leaves an existing counter alone. A key enters m_Keys only when it is new,
        // which keeps that list free of duplicates and in step with the map; the walk order below
        // is computed from it.
        auto [entry, added] = m_Counters.try_emplace(key);
        if (added) {
            m_Keys.push_back(key);
        }
        switch (event->GetLongItem(eEventCode)) {
        case eEnter: ++entry->second.enterEvents; break;
        case eLeave: ++entry->second.leaveEvents; break;
        case eBenefon: ++entry->second.benefonEvents; break;
        default: break;
        }
    }
    CTableRows& rows = m_rows[eEventGroups];
    for (const std::size_t index : HashMapWalkOrder(m_Keys)) {
        const std::string& key = m_Keys[index];
        const CGeofenceEventsCounter& counts = m_Counters.at(key);
        std::string name = m_pPlaces->GetGeofenceName(Cint64(key));
        // When no place name is found for the key, the key itself is shown, which for groups keyed
        // by name is already the readable text.
        if (name.empty()) {
            name = key;
        }
        CTableEntry& row = rows.Append();
        row.AddItem(static_cast<int>(rows.Size() - 1));
        row.AddItem(key.c_str());
        row.AddItem(name.c_str());
        row.AddItem(counts.enterEvents);
        row.AddItem(counts.leaveEvents);
        row.AddItem(counts.benefonEvents);
    }
}

void CUnitGeofenceData::CreateEventMetrics()
{
    if (m_rows[eEventGroups].Empty()) {
        return;
    }
    long enter = 0;
    long leave = 0;
    long benefon = 0;
    // Every event row has one of the three codes and falls into exactly one group, so the three
    // totals add up to the number of event rows.
    for (const CTableEntry* group : m_rows[eEventGroups].Rows()) {
        enter += group->GetLongItem(eEntryCount);
        leave += group->GetLongItem(eLeaveCount);
        benefon += group->GetLongItem(eBenefonCount);
    }
    const SShownPeriod shown = SShownPeriod::Of(m_AnalysisPeriod, *m_pShift, m_boLocalTime);
    CTableEntry& row = m_rows[eEventMetrics].Append();
    row.AddItem(0);
    row.AddItem(m_pMessages->GetVehicleId().c_str());
    // The layout keeps six columns here for period and shift, between the vehicle id and the
    // totals, and two for the zone at the end, so these calls cannot be moved.
    shown.AddPeriodAndShift(row);
    row.AddItem(enter);
    row.AddItem(leave);
    row.AddItem(benefon);
    shown.AddZone(row);
}

/*
 * Lists when vehicles entered or left one place, either from the events units reported or by
 * testing their positions against the place's radius. CreateEventList runs once per vehicle: it
 * filters the messages by period, hands each to ListFromMessage or ListFromPosition by method, and
 * adds a group row if anything was listed. Both ways end in AppendEvent, which numbers the rows
 * across vehicles. The totals grow with each vehicle, so CreateEventMetrics must come after the
 * last of them.
 */
#include "zentrice/reports/areageofence/AreaGeofenceData.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/sms/SmsLogRecords.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/frame/ShownPeriod.h"

namespace {

constexpr const char* kEnterText = "Enter";
constexpr const char* kLeaveText = "Leave";
constexpr const char* kBenefonText = "Benefon";
constexpr const char* kNoReportName = "Error getting Geofence Report Name";
// The short id of a place the unit was never given.
constexpr int kNoShortId = 0;
constexpr double kMetresPerKm = 1000.0;

}  // namespace

// The running state of one vehicle. CreateEventList starts a new one on each call, so neither the
// counts nor the inside flag carry over to the next vehicle.
struct CAreaGeofenceData::SUnit {
    std::string id;
    int shortId = kNoShortId;
    int enter = 0;
    int leave = 0;
    int benefon = 0;
    bool inside = false;
    bool hasRows = false;
};

// The place's data are copied here, so the place collection is needed only during construction.
// The vehicle collection is kept by pointer and must outlive the object; either may be null.
CAreaGeofenceData::CAreaGeofenceData(const Cint64& placeId, const std::string& requestName, bool localTime,
                                     int method, const CAnyChunk& period, CUserPlaceCollection* places,
                                     CVehicleCollection* vehicles)
    : m_strReportName(kNoReportName),
      m_pVehicles(vehicles),
      m_boLocalTime(localTime),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd()),
      m_strRequestName(requestName),
      m_PlaceId(placeId),
      m_nMethod(method)
{
    if (const CUserPlace* place = places != nullptr ? places->GetUserPlace(placeId) : nullptr) {
        m_boPlaceFound = true;
        m_strReportName = place->GetReportLabelText();
        m_dblLatitude = place->GetLatitude();
        m_dblLongitude = place->GetLongitude();
        m_nRadiusMetres = place->GetGeofenceRadius();
    } else {
        // Only the distance tests depend on the place being found. Events and alarms that carry an
        // id are still matched by ListFromMessage.
        CLog::AddToLog(CLog::Error, "CAreaGeofenceData::CAreaGeofenceData() No place %s: no distance test is made",
                       placeId.GetFormattedString().c_str());
    }
}

std::unique_ptr<NReportObjects::IEventListData> CAreaGeofenceData::Make(const CZentrice& request,
                                                                        const Cint64& placeId, const CShift&,
                                                                        CUserPlaceCollection& places,
                                                                        CVehicleCollection& vehicles)
{
    return std::make_unique<CAreaGeofenceData>(placeId, request.GetSubjectName(), request.IsUsedLocalTime(),
                                               request.GetCalculationInfo().GetGeofenceCalculationMethod(),
                                               request.GetAnalysisPeriod(), &places, &vehicles);
}

void CAreaGeofenceData::MakeEventMetrics(NReportObjects::IEventListData& data)
{
    // Throws std::bad_cast when given the data of another event report.
    dynamic_cast<CAreaGeofenceData&>(data).CreateEventMetrics();
}

long CAreaGeofenceData::CreateEventList(CMessageCollection& messages)
{
    SUnit unit;
    unit.id = messages.GetVehicleId();
    // Each unit has its own short id for the place. An unknown vehicle keeps kNoShortId, and its
    // real-time events are then passed over.
    if (const CVehicle* vehicle = m_pVehicles != nullptr ? m_pVehicles->GetVehicleWithId(unit.id) : nullptr) {
        unit.shortId = vehicle->GetGeofenceCrossReference().GetShortGeofenceId(m_PlaceId);
    }
    for (unsigned int i = 0; i < messages.GetMessageCount(); ++i) {
        const CMessage* record = messages.GetMessageA(i);
        if (record == nullptr) {
            continue;
        }
        COleDateTime stamp = record->GetTimeStamp();
        // The period is in UTC, so the test must come before the stamp is turned into local time.
        if (!m_AnalysisPeriod.DoesContain(stamp, true, false)) {
            continue;
        }
        if (m_boLocalTime) {
            stamp = CClock::ConvertSmartlyFromUTCToLocal(stamp);
        }
        if (m_nMethod == eFromMessages) {
            ListFromMessage(*record, stamp, unit);
        } else if (m_nMethod == eFromPositions) {
            if (const auto* fix = dynamic_cast<const CGPSFix*>(record)) {
                ListFromPosition(*fix, stamp, unit);
            }
        }
    }
    // hasRows is tested instead of the counts returned below, because a vehicle with Benefon rows
    // alone also needs its group row. A vehicle without rows uses up no group number.
    if (unit.hasRows) {
        CTableEntry& row = m_rows[eEventGroups].Append();
        row.AddItem(static_cast<long>(++m_nGroups));
        row.AddItem(unit.id.c_str());
        row.AddItem(static_cast<long>(unit.enter));
        row.AddItem(static_cast<long>(unit.leave));
        row.AddItem(static_cast<long>(unit.benefon));
        m_nTotalEnter += unit.enter;
        m_nTotalLeave += unit.leave;
        m_nTotalBenefon += unit.benefon;
    }
    // Benefon rows are left out of this count, so it can be 0 although rows were added.
    return unit.enter + unit.leave;
}

void CAreaGeofenceData::ListFromMessage(const CMessage& record, const COleDateTime& stamp, SUnit& unit)
{
    if (const auto* events = dynamic_cast<const CGsmDownloadRTEvents*>(&record)) {
        // Without this test an event whose low byte is 0 would match every unit that was never
        // given the place.
        if (unit.shortId == kNoShortId) {
            return;
        }
        for (int i = 0; i < events->GetEventCount(); ++i) {
            const int id = events->GetIndexedEvent(i);
            const int category = CGsmDownloadRTEvents::GetEventCategoryByEventId(id);
            // The low byte of an event id is the unit's short id for the place: 0x0105 matches
            // short id 5. The category comes from the whole id.
            if ((id & 0xFF) != unit.shortId) {
                continue;
            }
            if (category == CGsmDownloadRTEvents::eCategoryGeofenceEntered) {
                ++unit.enter;
                AppendEvent(unit, id, kEnterText, stamp);
            } else if (category == CGsmDownloadRTEvents::eCategoryGeofenceLeft) {
                ++unit.leave;
                AppendEvent(unit, id, kLeaveText, stamp);
            }
        }
    } else if (const auto* fix = dynamic_cast<const CSmsBenefonTrackingFix*>(&record)) {
        // There is no memory between fixes here: ten fixes inside the radius give ten rows. The
        // rows carry event id 0, as do those of alarms and positions, since none of these has a
        // real-time event id.
        if (IsInside(*fix)) {
            ++unit.benefon;
            AppendEvent(unit, 0, kBenefonText, stamp);
        }
    } else if (const auto* alarm = dynamic_cast<const CFalcomSteppAlarm*>(&record)) {
        if (alarm->GetUserPlaceId() != m_PlaceId) {
            return;
        }
        if (alarm->GetEventType() == CFalcomSteppAlarm::ePlaceAlarm) {
            ++unit.enter;
            AppendEvent(unit, 0, kEnterText, stamp);
        } else if (alarm->GetEventType() == CFalcomSteppAlarm::eGeofenceAlarm) {
            ++unit.leave;
            AppendEvent(unit, 0, kLeaveText, stamp);
        }
    }
}

void CAreaGeofenceData::ListFromPosition(const CGPSFix& fix, const COleDateTime& stamp, SUnit& unit)
{
    if (!m_boPlaceFound) {
        return;
    }
    const bool inside = IsInside(fix);
    // Only a change of side makes a row: outside, inside, inside, outside gives one entry and one
    // exit. A vehicle already inside at its first fix counts as entering, and one still inside at
    // the last gets no exit. This relies on the messages being in time order.
    if (inside && !unit.inside) {
        unit.inside = true;
        ++unit.enter;
        AppendEvent(unit, 0, kEnterText, stamp);
    } else if (!inside && unit.inside) {
        unit.inside = false;
        ++unit.leave;
        AppendEvent(unit, 0, kLeaveText, stamp);
    }
}

bool CAreaGeofenceData::IsInside(const CGPSFix& fix) const
{
    if (!m_boPlaceFound) {
        return false;
    }
    double bearing = 0.0;
    // The distance is in kilometres and the radius in metres, so it is scaled before the
    // comparison; a fix exactly on the radius is inside. Longitude goes before latitude in this
    // call, and bearing only takes an output that isn't needed.
    const double km = NOrbelMetrics::GetDistance(m_dblLongitude, m_dblLatitude, fix.GetLongitude(),
                                                 fix.GetLatitude(), bearing, NOrbelMetrics::eDistanceHaversine, true);
    return km * kMetresPerKm <= m_nRadiusMetres;
}

void CAreaGeofenceData::AppendEvent(SUnit& unit, int eventId, const char* type, const COleDateTime& stamp)
{
    // Set here, so that no listed event can be without its group row.
    unit.hasRows = true;
    CTableEntry& row = m_rows[eEvents].Append();
    row.AddItem(static_cast<long>(++m_nEvents));
    row.AddItem(static_cast<long>(eventId));
    row.AddItem(type);
    row.AddItem(stamp);
    row.AddItem(unit.id.c_str());
}

void CAreaGeofenceData::CreateEventMetrics()
{
    const SShownPeriod shown =
        SShownPeriod::Of(m_AnalysisPeriod, CShift(COleDateTime(), COleDateTime(), false, false), m_boLocalTime);
    // Only a valid stamp is converted; one that is null or invalid goes into the row as it is.
    const auto forUser = [this](const COleDateTime& stamp) {
        return m_boLocalTime && stamp.GetStatus() == COleDateTime::valid ? CClock::ConvertFromUTCToLocal(stamp)
                                                                         : stamp;
    };
    CTableEntry& row = m_rows[eEventMetrics].Append();
    row.AddItem(1L);
    row.AddItem(m_strRequestName.c_str());
    row.AddItem(m_strReportName.c_str());
    row.AddItem(shown.analysisStart);
    row.AddItem(shown.analysisEnd);
    row.AddItem(static_cast<long>(shown.spanSeconds));
    row.AddItem(COleDateTime());
    row.AddItem(COleDateTime());
    row.AddItem(false);
    row.AddItem(static_cast<long>(m_nMethod));
    row.AddItem(static_cast<long>(m_nTotalEnter));
    row.AddItem(static_cast<long>(m_nTotalLeave));
    row.AddItem(static_cast<long>(m_nTotalBenefon));
    row.AddItem(static_cast<long>(m_nEvents));
    row.AddItem(static_cast<long>(m_nGroups));
    // Adds its cells at this point of the row, so it must stay between the group count and the two
    // stamps.
    shown.AddZone(row);
    row.AddItem(forUser(m_FirstTimestamp));
    row.AddItem(forUser(m_LastTimestamp));
}

/*
 * Builds position fixes, alarms and places for the geofence tests from a few plain values. The two
 * record builders return a message the caller owns, while AddPlace fills the caller's collection.
 */
#include "GeofenceRecords.h"

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/sms/SmsLogRecords.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"

namespace geofence_test {

MessagePtr TrackingFix(const COleDateTime& time, double latitude, double longitude)
{
    // The position takes longitude before latitude, the reverse of this function's parameters.
    const CVehiclePos position(longitude, latitude, 0.0, 0, time);
    return MakeMessage<CSmsBenefonTrackingFix>(position, 80, time, time, 1);
}

MessagePtr SteppAlarm(const COleDateTime& time, std::uint32_t eventType, const Cint64& placeId, double latitude,
                      double longitude)
{
    MessagePtr record = MakeMessage<CFalcomSteppAlarm>();
    auto* alarm = dynamic_cast<CFalcomSteppAlarm*>(record.get());
    alarm->SetTimeStamp(time);
    alarm->SetLatitude(latitude);
    alarm->SetLongitude(longitude);
    // Event type and place id are written straight into the message's own buffer, the id as its
    // high and low halves.
    auto& raw = *reinterpret_cast<SFalcomSteppAlarmRaw*>(record->GetMessagePointer());
    raw.eventType = eventType;
    raw.placeIdHigh = placeId.GetHighPart();
    raw.placeIdLow = placeId.GetLowPart();
    return record;
}

void AddPlace(CUserPlaceCollection& places, const Cint64& id, const std::string& label, long symbolId,
              double latitude, double longitude, int radiusMetres)
{
    CUserPlace place;
    place.SetItemId(id);
    place.SetMapLabelText(label);
    // Map and report labels differ on purpose, "Depot" and "Depot report", so a test can tell
    // which one a report used.
    place.SetReportLabelText(label + " report");
    place.SetSymbolId(symbolId);
    place.SetLatitude(latitude);
    place.SetLongitude(longitude);
    place.SetGeofenceRadius(radiusMetres);
    places.AddUserPlace(id, place);
}

}  // namespace geofence_test

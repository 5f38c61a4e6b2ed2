// Record builders and a small place book for the geofence report tests:
// Benefon tracking fixes, STEPP alarms and user places with a circle.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/Message.h"
#include "shared/ids/Cint64.h"

class CUserPlaceCollection;

namespace geofence_test {

// A Benefon tracking fix at the time and position.
MessagePtr TrackingFix(const COleDateTime& time, double latitude = 52.0, double longitude = -1.0);
// A Falcom STEPP alarm of the event type (1 entry, 2 departure) for the place.
MessagePtr SteppAlarm(const COleDateTime& time, std::uint32_t eventType, const Cint64& placeId,
                      double latitude = 52.0, double longitude = -1.0);
// Adds a place: id, map label, symbol id, centre and geofence radius in metres.
void AddPlace(CUserPlaceCollection& places, const Cint64& id, const std::string& label, long symbolId = 0,
              double latitude = 52.0, double longitude = -1.0, int radiusMetres = 500);

}  // namespace geofence_test

// What the place windows ask of the others about one user place: the map to
// centre on it, the main frame to open the report centre for it as an area
// geofence. The place travels as a shared constant copy, so the receiver
// reads it whatever becomes of the sender's collection meanwhile.
#pragma once

#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlace.h"

#include <memory>
#include <string>

// An area geofence report asked for one place: its label as the sender
// shows it, and the place.
struct AreaGeofenceReportRequest {
    std::string label;
    std::shared_ptr<const CUserPlace> place;
};

KOVRA_MESSAGE_PAYLOAD(WM_APP_GO_TO_USER_PLACE, std::shared_ptr<const CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_LAUNCH_AREA_GEOFENCE_REPORT, AreaGeofenceReportRequest);

// The window messages in which a unit's resource tells the main map of it:
// a symbol to make (the map fills in its ids), the symbol's look, the
// unit's position, its label touched, its symbol removed or hidden, the
// unit selected; and the track vehicle moved by a replay. Each carries its
// own copy, so the map never reaches back into the resource.
#pragma once

#include "drevant/engine/scheduling/Resource.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_CREATE_NEW_VEHICLE_SYMBOL, std::shared_ptr<drevant::VehicleOnMap>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES, drevant::VehicleOnMap);
KOVRA_MESSAGE_PAYLOAD(WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION, drevant::CVehicleTag);
KOVRA_MESSAGE_PAYLOAD(WM_APP_TOUCH_LATEST_POSITION, drevant::VehicleOnMap);
KOVRA_MESSAGE_PAYLOAD(WM_APP_REMOVE_SYMBOL_FROM_MAP, drevant::CVehicleTag);
KOVRA_MESSAGE_PAYLOAD(WM_APP_MOVE_TRACK_VEHICLE_ON_MAP, drevant::CVehicleTag);
KOVRA_MESSAGE_PAYLOAD(WM_APP_HIDE_UNIT_ON_MAP, drevant::VehicleOnMap);

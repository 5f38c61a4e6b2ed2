// The window messages that carry places and areas of the map: a view port
// to show or to fill in, the main map's extent drawn on the overview, the
// spot marked for an event and a caption placed at a found address.
#pragma once

#include "platform/dispatch/MessagePayload.h"
#include "platform/map/MapGeometry.h"

#include <memory>
#include <string>

namespace platform {

// A caption shown on the map at a point.
struct MapCaption {
    GeoPoint at;
    std::string text;
};

}  // namespace platform

KOVRA_MESSAGE_PAYLOAD(WM_APP_SET_SPOT_SYMBOL, platform::GeoPoint);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SHOW_GAZETTEER_ADDRESS, platform::MapCaption);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SET_VIEW_PORT, platform::GeoRect);
KOVRA_MESSAGE_PAYLOAD(WM_APP_GET_VIEW_PORT, std::shared_ptr<platform::GeoRect>);  // filled in by the map
KOVRA_MESSAGE_PAYLOAD(WM_APP_OVERVIEW_RECTANGLE, platform::GeoRect);

// The document's home position, as it tells the main map view after reading
// it (the map puts its home symbol there). A value: the map keeps its own
// copy, so nothing of the document is shared with it.
#pragma once

#include "platform/dispatch/MessagePayload.h"

namespace drevant {

struct HomeLocation {
    double latitude = 0.0;
    double longitude = 0.0;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_HOME_LOCATION, drevant::HomeLocation);

// The window messages that carry a user place to the main map: its symbol
// made, removed or changed, and its address or geofence area shown or
// hidden. The map works on a copy of the place and may give it new map
// identifiers and area marks; SendPlaceToMap takes those back into the
// caller's place once the blocking send returns, so the map never holds an
// address into a collection it does not own.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlace.h"

#include <cstdint>
#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_CREATE_NEW_PLACE_SYMBOL, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_DELETE_PLACE_SYMBOL, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_MODIFY_PLACE_SYMBOL, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SHOW_ADDRESS_AREA, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_HIDE_ADDRESS_AREA, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SHOW_GEOFENCE_AREA, std::shared_ptr<CUserPlace>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_HIDE_GEOFENCE_AREA, std::shared_ptr<CUserPlace>);

namespace places {

// Sends `Id` with a copy of `place` and takes back the map's part of it.
// 0 without a dispatcher; else the receiver's answer.
template <std::uint32_t Id>
std::intptr_t SendPlaceToMap(platform::IDispatcher* dispatcher, CUserPlace& place)
{
    if (dispatcher == nullptr) return 0;
    auto mapped = std::make_shared<CUserPlace>(place);
    const std::intptr_t answer = dispatcher->Send(platform::MakeMessage<Id>(mapped));
    place.TakeMapStateFrom(*mapped);
    return answer;
}

}  // namespace places

// The application window-message numbers, kept as the one table the models,
// the main window and the back end share. Each message goes through the
// dispatcher (Dispatcher.h); its wParam/lParam/payload meaning is given here.
#pragma once

#include <cstdint>

namespace platform {

enum AppMessageId : uint32_t {
    // Engine: lParam: the modem thread's COM port name (payload: std::string).
    // A modem did not answer the call it was given. Returns 0.
    WM_APP_MODEM_NOT_RESPONDING = 0x8111,
    // Engine: lParam: the call history; payload: the request log (a
    // std::vector<std::shared_ptr<const CCallRequest>>). Returns 0.
    WM_APP_CALL_REQUEST_HISTORY_UPDATE = 0x8140,
    // Engine: lParam: the call history; payload: the notification log (a
    // std::vector<std::shared_ptr<const CCallNotification>>). Returns 0.
    WM_APP_CALL_NOTIFICATION_HISTORY_UPDATE = 0x8150,
    // Engine map messages; wParam/lParam as drevant/engine/ResourceMap.h
    // gives them.
    WM_APP_CREATE_NEW_VEHICLE_SYMBOL = 0x8183,
    WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES = 0x8184,
    WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION = 0x8185,
    WM_APP_TOUCH_LATEST_POSITION = 0x8186,
    WM_APP_REMOVE_SYMBOL_FROM_MAP = 0x8187,
    WM_APP_PROVIDE_MAP_WITH_TRACK_STYLE = 0x8188,
    WM_APP_CENTRE_MAP_ON_RESOURCE = 0x818D,
    WM_APP_SELECT_RESOURCE_IN_MAP = 0x818F,
    WM_APP_HIDE_UNIT_ON_MAP = 0x819F,
    // Engine: payload: a copy of the request queued for a call
    // (std::shared_ptr<const CCallRequest>). Returns 0.
    WM_APP_CALL_REQUEST_DISPATCHED = 0x81B2,
    // Engine: payload: a copy of a resource's scheduling state
    // (drevant::ResourceScheduleView). Returns 0.
    WM_APP_RESOURCE_SCHEDULE_CHANGED = 0x81B3,
    // Engine: the unit list changed; both parameters 0. Returns 0.
    WM_APP_VEHICLE_COLLECTION_CHANGED = 0x81B6,
    // Engine: payload: drevant::PendingUploadState (unit id, 1 when the
    // unit now has pending uploads, 0 when it has none left). Returns 0.
    WM_APP_RESOURCE_PENDING_UPLOADS = 0x81BC,
    // wParam: the user place (valid during the call). Creates its map symbol
    // and circles and stores their map ids into the place. Returns 0.
    WM_APP_CREATE_NEW_PLACE_SYMBOL = 0x8198,
    // wParam: the user place. Deletes the map objects it names. Returns 0.
    WM_APP_DELETE_PLACE_SYMBOL = 0x8199,
    // wParam: the user place. Redraws its map objects. Returns 0.
    WM_APP_MODIFY_PLACE_SYMBOL = 0x819A,
    // Engine: payload: drevant::InCabDelivery (a copy of the delivered in-cab
    // text upload and the unit id). Posted. Returns 0.
    WM_APP_IN_CAB_TEXT_DELIVERED = 0x8204,
    // wParam: the driver preset collection to fill. Returns 0.
    WM_APP_OBTAIN_DRIVER_PRESETS = 0x820C,
    // wParam: the unit id; lParam: the int holding the change flag, set to 1
    // when the unit has a call resource, else 0. Returns 0.
    WM_APP_RESOURCE_CONFIG_CHANGE = 0x820D,
};

}  // namespace platform

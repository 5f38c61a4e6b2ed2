// The application window-message numbers, kept as the one table the models,
// the main window and the back end share. Each message goes through the
// dispatcher (Dispatcher.h); its wParam/lParam/payload meaning is given here.
#pragma once

#include <cstdint>

namespace platform {

enum AppMessageId : uint32_t {
    // --- communications engine ---
    // payload: a drevant::DiagnosticLine (text and level 0 to 4). Posted.
    WM_APP_DIAGNOSTICS_TEXT = 0x8104,
    // payload: the COM port name (std::string) of a modem that did not
    // answer the call it was given. Sent. Returns 0.
    WM_APP_MODEM_NOT_RESPONDING = 0x8111,
    // Queue reports: lParam the queue's identity, payload a
    // drevant::TQueueReport (the item and the queue's contents). Posted.
    WM_APP_CALL_REQUEST_QUEUED = 0x8120,
    WM_APP_CALL_REQUEST_DEQUEUED = 0x8123,
    WM_APP_CALL_REQUEST_REMOVED = 0x8124,
    WM_APP_CALL_NOTIFICATION_QUEUED = 0x8125,
    WM_APP_CALL_NOTIFICATION_DEQUEUED = 0x8126,
    // wParam 0, lParam the call history: its request log changed; payload
    // the log as it was (std::vector<std::shared_ptr<const CCallRequest>>). Sent.
    WM_APP_REQUEST_LOG_UPDATED = 0x8140,
    // wParam 0, lParam the call history: its notification log changed;
    // payload the log (std::vector<std::shared_ptr<const CCallNotification>>). Sent.
    WM_APP_NOTIFICATION_LOG_UPDATED = 0x8150,
    // payload: a std::shared_ptr<const CTraceableMessage>, a copy of a
    // positioned record the receiver may keep; wParam its address, lParam 0.
    WM_APP_REALTIME_POSITION = 0x81B0,
    // As 0x81B0: a record for the status board.
    WM_APP_STATUS_BOARD_MESSAGE = 0x81B1,
    // As 0x81B0: a displayable record for the message view.
    WM_APP_MESSAGE_VIEW_MESSAGE = 0x81E8,
    // Map messages of a unit's resource; wParam/lParam as drevant/engine/
    // Resource.cpp sends them (the map view handles them at once).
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
    // User place list and editor (wParam the user place, valid during the
    // blocking send; lParam 0; each returns 0):
    // address area of one place shown / hidden, all shown / hidden (wParam 0).
    WM_APP_SHOW_PLACE_ADDRESS_AREA = 0x819B,
    WM_APP_HIDE_PLACE_ADDRESS_AREA = 0x819C,
    WM_APP_SHOW_ALL_ADDRESS_AREAS = 0x819D,
    WM_APP_HIDE_ALL_ADDRESS_AREAS = 0x819E,
    // The same for the geofence areas.
    WM_APP_SHOW_PLACE_GEOFENCE_AREA = 0x81A0,
    WM_APP_HIDE_PLACE_GEOFENCE_AREA = 0x81A1,
    WM_APP_SHOW_ALL_GEOFENCE_AREAS = 0x81A2,
    WM_APP_HIDE_ALL_GEOFENCE_AREAS = 0x81A3,
    // wParam: the user place; the main map centres on it.
    WM_APP_GOTO_USER_PLACE = 0x86FC,
    // wParam: the address of a bool, set to true by the main frame when its
    // main pane shows the main map view. lParam 0. Returns 0.
    WM_APP_IS_MAIN_MAP_SHOWING = 0x81FB,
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

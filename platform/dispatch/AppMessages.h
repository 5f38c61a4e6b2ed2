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
    // Queue reports: lParam the queue's identity, payload a
    // drevant::TQueueReport (the item and the queue's contents). Posted.
    WM_APP_CALL_REQUEST_QUEUED = 0x8120,
    WM_APP_CALL_REQUEST_DEQUEUED = 0x8123,
    WM_APP_CALL_REQUEST_REMOVED = 0x8124,
    WM_APP_CALL_NOTIFICATION_QUEUED = 0x8125,
    WM_APP_CALL_NOTIFICATION_DEQUEUED = 0x8126,
    // wParam 0, lParam the call history: its request log changed. Sent.
    WM_APP_REQUEST_LOG_UPDATED = 0x8140,
    // wParam 0, lParam the call history: its notification log changed. Sent.
    WM_APP_NOTIFICATION_LOG_UPDATED = 0x8150,
    // payload: a std::shared_ptr<const CTraceableMessage>, a copy of a
    // positioned record the receiver may keep; wParam its address, lParam 0.
    WM_APP_REALTIME_POSITION = 0x81B0,
    // As 0x81B0: a record for the status board.
    WM_APP_STATUS_BOARD_MESSAGE = 0x81B1,
    // As 0x81B0: a displayable record for the message view.
    WM_APP_MESSAGE_VIEW_MESSAGE = 0x81E8,

    // wParam: the user place (valid during the call). Creates its map symbol
    // and circles and stores their map ids into the place. Returns 0.
    WM_APP_CREATE_NEW_PLACE_SYMBOL = 0x8198,
    // wParam: the user place. Deletes the map objects it names. Returns 0.
    WM_APP_DELETE_PLACE_SYMBOL = 0x8199,
    // wParam: the user place. Redraws its map objects. Returns 0.
    WM_APP_MODIFY_PLACE_SYMBOL = 0x819A,
    // wParam: the driver preset collection to fill. Returns 0.
    WM_APP_OBTAIN_DRIVER_PRESETS = 0x820C,
    // wParam: the unit id; lParam: the int holding the change flag, set to 1
    // when the unit has a call resource, else 0. Returns 0.
    WM_APP_RESOURCE_CONFIG_CHANGE = 0x820D,
};

}  // namespace platform

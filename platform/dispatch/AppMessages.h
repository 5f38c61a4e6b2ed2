// The application window-message numbers, kept as the one table the models,
// the main window and the back end share. Each message goes through the
// dispatcher (Dispatcher.h); its wParam/lParam/payload meaning is given here.
#pragma once

#include <cstdint>

namespace platform {

enum AppMessageId : uint32_t {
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

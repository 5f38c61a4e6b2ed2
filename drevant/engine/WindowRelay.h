// How the engine tells the windows: one message at a time through the main
// window's dispatcher. Callers hold no lock while they send, and put into
// the payload copies of what the window shows, never pointers into state
// another thread may change. Without a main window nothing is sent and a
// send answers 0.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <any>
#include <cstdint>

namespace drevant {

inline intptr_t SendToMainWindow(std::uint32_t id, intptr_t wParam = 0, intptr_t lParam = 0, std::any payload = {})
{
    platform::IDispatcher* window = platform::MainWindowDispatcher();
    return window == nullptr ? 0 : window->Send({id, wParam, lParam, std::move(payload)});
}

inline void PostToMainWindow(std::uint32_t id, intptr_t wParam = 0, intptr_t lParam = 0, std::any payload = {})
{
    if (platform::IDispatcher* window = platform::MainWindowDispatcher())
        window->Post({id, wParam, lParam, std::move(payload)});
}

}  // namespace drevant

// The engine's window messages made with platform::MakeMessage (their
// payload typed), sent and posted to the window of the installed engine
// services, as SendWindowsMessage and PostWindowsMessage of
// EngineServices.h do with their parameters.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"

#include <cstdint>

namespace drevant {

// The window's answer; 0 when there is no window.
intptr_t SendWindowsMessage(platform::AppMessage message);
// Dropped when there is no window.
void PostWindowsMessage(platform::AppMessage message);

}  // namespace drevant

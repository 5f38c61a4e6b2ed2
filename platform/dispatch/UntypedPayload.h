// Transitional: a message with a payload of any type, and the payload of any
// message, for the numbers whose payload type is not bound yet. It goes once
// every number that carries data is bound (see MessagePayload.h); new code
// uses MakeMessage and PayloadIn.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <any>
#include <cstdint>
#include <utility>

namespace platform {

inline AppMessage UntypedMessage(uint32_t id, intptr_t wParam, intptr_t lParam, std::any payload)
{
    return detail::PayloadAccess::With(id, wParam, lParam, std::move(payload));
}

inline const std::any& UntypedPayload(const AppMessage& message)
{
    return detail::PayloadAccess::Of(message);
}

}  // namespace platform

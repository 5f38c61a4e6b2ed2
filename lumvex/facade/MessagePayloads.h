// Reading the payloads of the window messages the facade answers. Senders
// put a unit id or a name as a std::string payload (or, from a dialog
// page, as a pointer to a std::string in wParam), a list of unit ids as a
// std::vector<std::string>, and shared objects as shared_ptr.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/UntypedPayload.h"

#include <memory>
#include <string>
#include <vector>

namespace lumvex {

// The text of the message; empty when it carries none.
inline std::string TextPayload(const platform::AppMessage& message)
{
    if (const auto* text = std::any_cast<std::string>(&platform::UntypedPayload(message)))
        return *text;
    if (const auto* list = std::any_cast<std::vector<std::string>>(&platform::UntypedPayload(message)))
        return list->empty() ? std::string() : list->front();
    if (message.wParam != 0 && !platform::UntypedPayload(message).has_value())
        return *reinterpret_cast<const std::string*>(message.wParam);
    return {};
}

// The text a sender wants filled in: a pointer in wParam, or a shared text.
inline std::string* TextAnswer(const platform::AppMessage& message)
{
    if (const auto* shared = std::any_cast<std::shared_ptr<std::string>>(&platform::UntypedPayload(message)))
        return shared->get();
    if (message.wParam != 0 && !platform::UntypedPayload(message).has_value())
        return reinterpret_cast<std::string*>(message.wParam);
    return nullptr;
}

inline std::vector<std::string> ListPayload(const platform::AppMessage& message)
{
    if (const auto* list = std::any_cast<std::vector<std::string>>(&platform::UntypedPayload(message)))
        return *list;
    if (const auto* text = std::any_cast<std::string>(&platform::UntypedPayload(message)))
        return {*text};
    return {};
}

template <typename T>
T* SharedPayload(const platform::AppMessage& message)
{
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&platform::UntypedPayload(message)))
        return shared->get();
    return nullptr;
}

template <typename T>
const T* SharedConstPayload(const platform::AppMessage& message)
{
    if (const auto* shared = std::any_cast<std::shared_ptr<const T>>(&platform::UntypedPayload(message)))
        return shared->get();
    return SharedPayload<T>(message);
}

}  // namespace lumvex

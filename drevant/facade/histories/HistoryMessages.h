// The window messages the histories send to the windows that show them, and
// the one way they send them.
//
// Each history tells its window about a change with a synchronous send: the
// window handles it before the send returns, on the user-interface thread,
// which is where every caller of the histories runs. The histories reach the
// windows through an IWindowSender; until the back-end facade hands them its
// relay, the default sender goes through the main-window dispatcher (and a
// send without a main window is answered with 0).
//
// The numbers below belong in the application message table
// (platform/dispatch/AppMessages.h); they live here until it names them.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <utility>

class COnScreenMessage;

namespace drevant::histories {

// wParam 0, lParam (and payload) the COrbelEventHistory*: rebuild the event
// list from the history.
inline constexpr std::uint32_t kEventHistoryUpdated = 0x8160;
// wParam 0, lParam (and payload) the CSmsHistory*: rebuild the SMS list.
inline constexpr std::uint32_t kSmsHistoryUpdated = 0x8170;
// wParam 0, lParam (and payload) the COnScreenMessageHistory*: rebuild the
// whole driver-message display.
inline constexpr std::uint32_t kDriverMessagesRebuilt = 0x81D0;
// A driver message was filed; wParam, lParam and the payload as
// SDriverMessageFiled.
inline constexpr std::uint32_t kDriverMessageFiled = 0x81D1;

// Payload of kDriverMessageFiled. `after` is the message the new one was
// filed behind, or, when an outgoing message was merged into an entry, that
// entry; null when the new one went to the front. `added` is the new driver
// message, null when it was merged. wParam and lParam carry the same two
// addresses.
struct SDriverMessageFiled {
    const COnScreenMessage* after = nullptr;
    const COnScreenMessage* added = nullptr;
};

class IWindowSender {
public:
    virtual ~IWindowSender() = default;
    // Sends synchronously; the window's answer, 0 without a window.
    virtual std::intptr_t SendWindowsMessage(platform::AppMessage message) = 0;
};

// The sender over platform::MainWindowDispatcher().
IWindowSender& MainWindowSender();

// The sender a history uses: its own when set, else MainWindowSender().
inline IWindowSender& SenderOrDefault(IWindowSender* sender)
{
    return sender != nullptr ? *sender : MainWindowSender();
}

// Sends `id` with wParam 0 and the object as lParam and as a typed payload.
template <class T>
std::intptr_t SendObjectMessage(IWindowSender* sender, std::uint32_t id, T* object)
{
    platform::AppMessage message;
    message.id = id;
    message.lParam = reinterpret_cast<std::intptr_t>(object);
    message.payload = object;
    return SenderOrDefault(sender).SendWindowsMessage(std::move(message));
}

}  // namespace drevant::histories

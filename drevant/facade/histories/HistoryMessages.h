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
// The numbers are the application message table's: the event and SMS
// histories send WM_APP_EVENT_HISTORY_INITIALISED and
// WM_APP_SMS_HISTORY_INITIALISED (payload the history) to rebuild their
// lists; the driver-message history sends
// WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED to rebuild the whole display and
// WM_APP_DRIVER_MESSAGE_LOGGED when a message was filed. Their payloads are
// bound, and sent, in HistoryPayloads.h.
#pragma once

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <utility>

namespace drevant::histories {

// Payload of WM_APP_DRIVER_MESSAGE_LOGGED, by the messages' ids
// (COnScreenMessage::GetId), which the window looks up in the history when
// it reads the message: an entry may be gone by then (deleted, the history
// cleared or replaced), and an address would then lead to freed memory.
// `after` is the message the new one was filed behind, or, when an outgoing
// message was merged into an entry, that entry; 0 when the new one went to
// the front. `added` is the new driver message, 0 when it was merged.
struct SDriverMessageFiled {
    std::uint64_t after = 0;
    std::uint64_t added = 0;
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

}  // namespace drevant::histories

// The handler window: the back end's own receiver on the user-interface
// thread. It keeps the requests the back end serves itself (its relay
// filter), and the call queues report to it directly; it re-sends those
// reports on the relay so that every window watching the queues gets them.
//
// Each request number has at most one handler, registered with SetHandler;
// a kept number without one is answered 0 (its handler is not there yet).
// Messages are handled on the user-interface thread only.
//
// Invariants:
// - Its slot is connected from construction to destruction.
// - A queue report is re-sent unchanged, payload included, and never reaches
//   the handler window again through the relay (it keeps no report number).
#pragma once

#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace drevant {

class CHandlerWindow {
public:
    using Handler = std::function<intptr_t(const platform::AppMessage&)>;

    // Builds the window's receiver on `ui` and connects its relay slot.
    CHandlerWindow(platform::IUserInterfaceThread& ui, CWindowMessageRelay& relay);
    ~CHandlerWindow();
    CHandlerWindow(const CHandlerWindow&) = delete;
    CHandlerWindow& operator=(const CHandlerWindow&) = delete;

    // Where the call queues send their reports.
    platform::IDispatcher& Target() { return *m_target; }

    void SetHandler(std::uint32_t id, Handler handler);

    // Whether the number is a queue report the window re-sends.
    static bool IsQueueReport(std::uint32_t id);

private:
    intptr_t WindowProc(const platform::AppMessage& message);

    CWindowMessageRelay& m_relay;
    std::mutex m_handlersLock;
    std::map<std::uint32_t, Handler> m_handlers;
    std::unique_ptr<platform::IDispatcher> m_target;
    std::unique_ptr<CWindowRelaySlot> m_slot;
};

}  // namespace drevant

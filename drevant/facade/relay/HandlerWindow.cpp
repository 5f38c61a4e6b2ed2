/*
 * Splits incoming messages two ways: queue reports go out again on the relay, and the rest go to
 * the handler registered for their number. The lock guards only the handler map.
 */
#include "drevant/facade/relay/HandlerWindow.h"

#include <utility>

namespace drevant {

CHandlerWindow::CHandlerWindow(platform::IUserInterfaceThread& ui, CWindowMessageRelay& relay)
    : m_relay(relay), m_target(ui.AddReceiver([this](const platform::AppMessage& m) { return WindowProc(m); }))
{
    // Needs the target first, because the slot keeps a reference to it; the destructor therefore
    // goes the other way round.
    m_slot = std::make_unique<CWindowRelaySlot>(platform::AppWindow::HandlerWindow, *m_target);
    m_slot->Connect(m_relay);
}

CHandlerWindow::~CHandlerWindow()
{
    m_slot.reset();    // no more relay deliveries
    m_target.reset();  // nothing queued for the window is handled any more
}

void CHandlerWindow::SetHandler(std::uint32_t id, Handler handler)
{
    std::lock_guard guard(m_handlersLock);
    // Replaces an earlier handler for the same number.
    m_handlers[id] = std::move(handler);
}

bool CHandlerWindow::IsQueueReport(std::uint32_t id)
{
    const platform::AppMessageInfo* info = platform::FindAppMessage(id);
    return info != nullptr && (info->roads & platform::kRoadQueueReport) != 0;
}

intptr_t CHandlerWindow::WindowProc(const platform::AppMessage& message)
{
    if (IsQueueReport(message.id)) {
        m_relay.Send(message);
        return 0;
    }
    Handler handler;
    {
        std::lock_guard guard(m_handlersLock);
        const auto found = m_handlers.find(message.id);
        if (found == m_handlers.end()) {
            return 0;
        }
        // Copied so that it runs outside the lock and may itself call SetHandler.
        handler = found->second;
    }
    return handler(message);
}

}  // namespace drevant

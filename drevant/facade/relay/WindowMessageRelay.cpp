/*
 * Wraps a message with an answer starting at 0 and emits it under the topics of the windows that
 * keep its number. Each slot entered checks the number, then posts or sends its own copy to its
 * receiver.
 */
#include "drevant/facade/relay/WindowMessageRelay.h"

#include <utility>

namespace drevant {

namespace {

// The topics of a message: the windows that keep it (none for a number
// outside the table).
std::uint32_t KeptBy(std::uint32_t id)
{
    const platform::AppMessageInfo* info = platform::FindAppMessage(id);
    return info != nullptr ? info->relayKeptBy : 0;
}

}  // namespace

void CWindowMessageRelay::Post(platform::AppMessage message)
{
    RelayedMessage relayed {std::move(message), 0};
    m_signal.SendFor(KeptBy(relayed.message.id), true, relayed);
}

intptr_t CWindowMessageRelay::Send(platform::AppMessage message)
{
    RelayedMessage relayed {std::move(message), 0};
    // The slots get this same object by reference, so their answer is in it when the emission
    // returns.
    m_signal.SendFor(KeptBy(relayed.message.id), false, relayed);
    return relayed.answer;
}

CWindowRelaySlot::CWindowRelaySlot(platform::AppWindow window, platform::IDispatcher& receiver)
    : m_window(window), m_receiver(receiver), m_slot(this, &CWindowRelaySlot::WindowsMessageRelayHandler)
{
    m_slot.SetReentrancyMode(eSigSlotNoGuard);
    // The topic is the window's own flag, matched against the flags from KeptBy.
    m_slot.SetTopics(platform::Window(window));
}

void CWindowRelaySlot::Connect(CWindowMessageRelay& relay)
{
    relay.GetSignal().Connect(m_slot, CWindowMessageRelay::kSlotPriority);
}

void CWindowRelaySlot::Disconnect(CWindowMessageRelay& relay)
{
    relay.GetSignal().Disconnect(m_slot);
}

bool CWindowRelaySlot::WindowsMessageRelayHandler(bool post, RelayedMessage& relayed)
{
    // Checks the exact number, so filtering does not rest on topics alone.
    if (!platform::RelayKeeps(m_window, relayed.message.id)) {
        return false;
    }
    platform::AppMessage copy = relayed.message;  // this receiver's own copy
    if (post) {
        m_receiver.Post(std::move(copy));
    } else if (const intptr_t answer = m_receiver.Send(std::move(copy)); answer != 0) {
        // A 0 never overwrites: answers 5, 0 leave 5, while 5, 7 leave 7.
        relayed.answer = answer;
    }
    return false;
}

}  // namespace drevant

// The window-message relay: how anything in the system tells the windows
// something without knowing which windows exist. A sender emits a message
// on the relay signal; every long-lived window holds a relay slot that keeps
// the numbers of its filter (the application table's relayKeptBy) and hands
// them to its own receiver on the user-interface thread, by post or send.
//
// The relay is itself a dispatcher, so the engine's window (EngineServices)
// is the relay: Post returns at once, Send returns once every keeping window
// has handled the message, with the last nonzero answer.
//
// Invariants:
// - Slots connect unguarded at priority 128, so they run in the order the
//   windows connected, a slot is never skipped for a number its window
//   keeps, and an emission made while another thread is inside a slot still
//   reaches every slot that keeps it.
// - A window's slot keeps its window's flag as its topic and each emission
//   is for the windows that keep its number, so an emission passes the
//   slots of the other windows by without entering them (of the many
//   windows' slots, a message is kept by one or two). A slot of another
//   kind on the signal, keeping no topics, sees every emission.
// - A slot never answers "handled": every window sees every message.
// - Each receiver gets its own copy of the message (payload included), made
//   on the sender's thread before the emission returns.
#pragma once

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "shared/signals/SigSlot.h"

#include <cstdint>

namespace drevant {

// One emission: the message and the answer gathered from the receivers.
struct RelayedMessage {
    platform::AppMessage message;
    intptr_t answer = 0;
};

using RelaySignal = CSignalN<bool, RelayedMessage&>;

class CWindowMessageRelay final : public platform::IDispatcher {
public:
    static constexpr std::uint8_t kSlotPriority = CBaseSignal::s_byDefaultPriority;

    void Post(platform::AppMessage message) override;
    intptr_t Send(platform::AppMessage message) override;

    RelaySignal& GetSignal() { return m_signal; }

private:
    RelaySignal m_signal;
};

// A window's slot on the relay: its filter and its receiver (not owned; it
// must outlive the slot, or the slot be disconnected first).
class CWindowRelaySlot {
public:
    CWindowRelaySlot(platform::AppWindow window, platform::IDispatcher& receiver);
    CWindowRelaySlot(const CWindowRelaySlot&) = delete;
    CWindowRelaySlot& operator=(const CWindowRelaySlot&) = delete;

    void Connect(CWindowMessageRelay& relay);
    void Disconnect(CWindowMessageRelay& relay);
    platform::AppWindow Window() const { return m_window; }

private:
    bool WindowsMessageRelayHandler(bool post, RelayedMessage& relayed);

    platform::AppWindow m_window;
    platform::IDispatcher& m_receiver;
    CSlotN<CWindowRelaySlot, bool, RelayedMessage&> m_slot;
};

}  // namespace drevant

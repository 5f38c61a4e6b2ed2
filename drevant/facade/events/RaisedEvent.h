// An event on its way to the event history: the payload of
// WM_APP_EVENT_RAISED.
//
// The event manager builds each event on the caller's stack; what travels is
// a constant copy shared by every receiver's copy of the message, so the
// caller never hands an event over and may return at once. The keeper of the
// event history marks the parcel kept once it has offered the event to the
// history.
//
// Invariants:
// - No event is lost without a trace: a parcel destroyed unkept (no keeper
//   was connected, the keeper had no history, or the message was dropped
//   with its receiver at shut-down) writes the event to the application log
//   with its short description.
// - The event is never changed after construction; each receiver clones it.
#pragma once

#include "comms/fleet/OrbelEvent.h"
#include "platform/dispatch/MessagePayload.h"

#include <atomic>
#include <memory>

namespace drevant::events {

class CRaisedEvent {
public:
    explicit CRaisedEvent(const COrbelEvent& event) : m_event(event.Clone()) {}
    ~CRaisedEvent();
    CRaisedEvent(const CRaisedEvent&) = delete;
    CRaisedEvent& operator=(const CRaisedEvent&) = delete;

    const COrbelEvent& Event() const { return *m_event; }
    void MarkKept() const { m_kept.store(true); }
    bool IsKept() const { return m_kept.load(); }

private:
    std::unique_ptr<const COrbelEvent> m_event;
    mutable std::atomic<bool> m_kept {false};
};

// What the message's payload holds.
using RaisedEventPayload = std::shared_ptr<const CRaisedEvent>;

}  // namespace drevant::events

KOVRA_MESSAGE_PAYLOAD(WM_APP_EVENT_RAISED, drevant::events::RaisedEventPayload);

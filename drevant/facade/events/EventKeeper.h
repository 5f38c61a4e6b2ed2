// The keeper of the event history: the back end's receiver of
// WM_APP_EVENT_RAISED on the user-interface thread. It logs a copy of each
// event raised in the document's event history, forced in when the
// preferences permit identical events, and tells its listeners (the
// windows) what was appended or which earlier event a position update
// completed. It has no window of its own, so events are kept whether or not
// any window shows them.
//
// Invariants:
// - Its relay slot is connected from construction to destruction; it keeps
//   only WM_APP_EVENT_RAISED and answers every other number with 0.
// - Events are logged on the user-interface thread, in the order each
//   sending thread raised them.
// - A listener is told after the history has changed and no history lock is
//   held; a refused duplicate, or an update that completed nothing, tells
//   nobody.
// - The newest keeper alive is the one the event manager asks for the
//   history at start-up (Current).
#pragma once

#include "comms/fleet/OrbelEvent.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/Dispatcher.h"

#include <functional>
#include <memory>
#include <vector>

class COrbelEventHistory;

namespace drevant::events {

class CRaisedEvent;

// What the windows learn from the keeper, on the user-interface thread.
class IEventLogListener {
public:
    virtual ~IEventLogListener() = default;
    // `event` (owned by the history) was appended at `index`.
    virtual void EventAppended(COrbelEvent& event, int index) = 0;
    // A position update gave its fix to the earlier `event` at `index`.
    virtual void EventCompleted(COrbelEvent& event, int index) = 0;
};

class CEventKeeper {
public:
    // The document's event history now; null while there is none.
    using HistorySource = std::function<COrbelEventHistory*()>;
    // Whether identical events are kept (the PermitIdenticalEvents preference).
    using PermitIdentical = std::function<bool()>;

    // Builds the keeper's receiver on `ui` and connects its slot to `relay`.
    // Without `permit`, the global preferences are read for each event.
    CEventKeeper(platform::IUserInterfaceThread& ui, CWindowMessageRelay& relay, HistorySource history,
                 PermitIdentical permit = {});
    ~CEventKeeper();
    CEventKeeper(const CEventKeeper&) = delete;
    CEventKeeper& operator=(const CEventKeeper&) = delete;

    // Not owned; call on the user-interface thread.
    void AddListener(IEventLogListener* listener);
    void RemoveListener(IEventLogListener* listener);

    COrbelEventHistory* GetHistory() const { return m_history ? m_history() : nullptr; }

    // Logs the event as a received WM_APP_EVENT_RAISED does; false when there
    // is no history to log it in.
    bool Keep(const COrbelEvent& event);

    // The newest keeper alive; null when there is none.
    static CEventKeeper* Current();

private:
    intptr_t WindowProc(const platform::AppMessage& message);

    CWindowMessageRelay& m_relay;
    HistorySource m_history;
    PermitIdentical m_permit;
    std::vector<IEventLogListener*> m_listeners;
    CEventKeeper* m_previous = nullptr;
    std::unique_ptr<platform::IDispatcher> m_target;
    std::unique_ptr<CWindowRelaySlot> m_slot;
};

}  // namespace drevant::events

// Records every call request and call notification the queues report into
// the fleet document's call history, whether or not a history window
// exists, and tells the attached history windows what changed.
//
// The recorder holds the history windows' places on the relay: it keeps the
// queue reports of new items (0x8120, 0x8125), the history's own updates
// (0x8140, 0x8150, carrying the log) and the clear requests (0x8141,
// 0x8151). A window attaches as the listener of one log and mirrors it.
//
// Invariants:
// - Each queued item is logged once, on the user-interface thread, in the
//   order the queue reported it; a report older than one already recorded
//   from the same queue is not logged again.
// - Without a call history nothing is logged; listeners still see loads.
// - The history is looked up at each use: a document that replaces its
//   history (on opening or on a new document) is followed, never a freed one.
// - A listener is told "added" after the history has logged the item, with
//   whether the history dropped its oldest entry.
#pragma once

#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace monitors {

template <class T>
class THistoryListener {
public:
    using Log = std::vector<std::shared_ptr<const T>>;
    virtual ~THistoryListener() = default;
    virtual void HistoryLoaded(const Log& log) = 0;
    virtual void HistoryAdded(std::shared_ptr<const T> item, bool droppedOldest) = 0;
    virtual void HistoryCleared() = 0;
};

using RequestHistoryListener = THistoryListener<CCallRequest>;
using NotificationHistoryListener = THistoryListener<CCallNotification>;

class CCallHistoryRecorder {
public:
    // Where the history is found at the time of each change (null: none).
    using HistorySource = std::function<CCallHistory*()>;

    // Connects to the relay; the history may be set later (null: none).
    CCallHistoryRecorder(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                         CCallHistory* history = nullptr);
    CCallHistoryRecorder(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                         HistorySource history);
    ~CCallHistoryRecorder();
    CCallHistoryRecorder(const CCallHistoryRecorder&) = delete;
    CCallHistoryRecorder& operator=(const CCallHistoryRecorder&) = delete;

    void SetHistory(CCallHistory* history) { m_history = [history] { return history; }; }
    CCallHistory* History() const { return m_history ? m_history() : nullptr; }

    // A listener (not owned) or null; it must detach before it goes.
    void SetRequestListener(RequestHistoryListener* listener) { m_requestListener = listener; }
    void SetNotificationListener(NotificationHistoryListener* listener) { m_notificationListener = listener; }

    // Empties a log and the list that mirrors it.
    void ClearRequests();
    void ClearNotifications();

    // The message handler (public for the windows' direct use and tests).
    intptr_t Handle(const platform::AppMessage& message);

private:
    void RecordRequest(const platform::AppMessage& message);
    void RecordNotification(const platform::AppMessage& message);

    HistorySource m_history;
    RequestHistoryListener* m_requestListener = nullptr;
    NotificationHistoryListener* m_notificationListener = nullptr;
    drevant::CWindowMessageRelay& m_relay;
    struct Seen {
        const void* queue = nullptr;
        std::uint64_t sequence = 0;
        bool any = false;
        bool IsNew(const void* from, std::uint64_t number);
    };
    Seen m_requestsSeen;
    Seen m_notificationsSeen;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_requestSlot;
    std::unique_ptr<drevant::CWindowRelaySlot> m_notificationSlot;
};

}  // namespace monitors

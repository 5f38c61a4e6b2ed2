// The operator's event history: the bounded, ordered list of events shown in
// the event viewer and kept in the fleet document.
//
// The history decides what is kept:
// - an event identical to one already logged (same class, same unit, same
//   raised time stamp) is dropped unless the caller forces it in;
// - a position update is never kept: it gives its fix to the fix-bearing
//   event of the same unit raised nearest to the fix's time, if that event
//   has no fix yet and was raised at most kMaxPositionUpdateGapSeconds from
//   it (a fix from much later is not where the event happened);
// - beyond the limit, the oldest events go.
// It also holds the acknowledgement state of emergency events.
//
// Invariants:
// - Events are owned by the history, oldest first (order of logging).
// - One re-entrant lock guards the list and the limit; every operation but
//   SetEventCallbacks holds it. The window message platform::WM_APP_EVENT_HISTORY_INITIALISED is
//   sent with the lock held, so the window reads the list in that send on
//   the same (user-interface) thread.
// - Loading never trims: the limit is applied by the document afterwards.
//
// Stored form (schema 1): a 32-bit count, then each event oldest first as a
// persistent record (see PersistentRecordList.h).
#pragma once

#include "comms/fleet/OrbelEvent.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/PersistentRecordList.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <memory>
#include <mutex>
#include <string>

class COrbelEventHistory : public CObject {
    DECLARE_SERIAL(COrbelEventHistory)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr long s_nDefaultMaxHistorySize = 1000;
    // The widest gap, in seconds, between a position update's fix time and
    // the raised time of the event it completes.
    static constexpr unsigned long kMaxPositionUpdateGapSeconds = 15 * 60;

    COrbelEventHistory() = default;
    COrbelEventHistory(const COrbelEventHistory&) = delete;
    COrbelEventHistory& operator=(const COrbelEventHistory&) = delete;
    ~COrbelEventHistory() override = default;

    // Null: the main-window sender.
    void SetWindowSender(drevant::histories::IWindowSender* sender) { m_sender = sender; }

    // A size of 0 or less is ignored. Trimming that removes an event tells
    // the window.
    void SetMaxHistorySize(long size);
    long GetMaxHistorySize() const;
    // Not owned; used when events are restored.
    void SetEventCallbacks(const IEventCallbacks* callbacks) { m_callbacks = callbacks; }
    void ClearHistory();

    // Offers an event. Returns true when it was appended; `logged` is then
    // the event and `index` its place. A position update returns false with
    // the event it completed and that event's index, or null and -1. A
    // refused duplicate returns false, null and -1.
    bool LogInHistory(std::unique_ptr<COrbelEvent> event, COrbelEvent*& logged, int& index, bool force = false);

    // Loading tells no window: whoever takes the loaded history in calls
    // InitialiseUI (a history may be read off the user-interface thread).
    void Serialize(CArchive& ar) override;
    void InitialiseUI();

    // The newest event of exactly the example's class; -1 when none.
    int FindMostRecentEvent(const COrbelEvent& example) const;
    bool DoAnyEventsRequireAck() const;
    bool DoesEventRequireAck(int index) const;
    // The local time of the acknowledgement, and `event` set to the event;
    // an invalid date-time, `event` untouched, when the index is not an
    // unacknowledged emergency event.
    COleDateTime AcknowledgeEvent(int index, COrbelEvent*& event);

    int GetCount() const;
    // Still owned by the history; null outside 0 to count - 1.
    COrbelEvent* GetEvent(int index) const;
    int GetEventIndex(const COrbelEvent* event) const;
    // The newest unread driver-message-received event of that unit; -1.
    int GetIndexOfLastUnreadMsgForVehicle(const std::string& unitId) const;

private:
    // The index of the event the update completed, or -1.
    int GivePositionUpdateFix(const COrbelEvent& update);
    long TrimHistory();
    // Tells the windows to read the list again; called with m_lock released,
    // as no window message is sent while a lock is held.
    void UpdateHistoryUI();

    mutable std::recursive_mutex m_lock;
    long m_nMaxHistorySize = s_nDefaultMaxHistorySize;
    drevant::histories::TPersistentRecordList<COrbelEvent> m_events;
    const IEventCallbacks* m_callbacks = nullptr;
    drevant::histories::IWindowSender* m_sender = nullptr;
};

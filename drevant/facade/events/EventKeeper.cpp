/*
 * Receives raised events through a relay slot, logs a clone of each in the document's history and
 * passes the outcome to the listeners. The history is asked for anew with each event, so a
 * document that comes or goes is noticed without reconnecting. Keep does the logging for both
 * received messages and direct calls; its result decides whether the received parcel is marked as
 * kept.
 */
#include "drevant/facade/events/EventKeeper.h"

#include "drevant/facade/events/RaisedEvent.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/AppMessages.h"

#include <algorithm>
#include <atomic>

namespace drevant::events {

namespace {

std::atomic<CEventKeeper*> s_current {nullptr};

bool PreferencesPermitIdentical()
{
    // Only the value 1 permits identical events; any other number refuses them.
    return OrbelPrefs.PermitIdenticalEvents.load() == 1;
}

}  // namespace

// The members are initialised in the order of their declaration: the receiver's lambda uses the
// history source and the permit, and the slot needs the receiver. Connecting comes last, so the
// relay can deliver nothing to a half-built keeper.
CEventKeeper::CEventKeeper(platform::IUserInterfaceThread& ui, CWindowMessageRelay& relay, HistorySource history,
                           PermitIdentical permit)
    : m_relay(relay),
      m_history(std::move(history)),
      m_permit(permit ? std::move(permit) : PermitIdentical(PreferencesPermitIdentical)),
      m_previous(s_current.exchange(this)),
      m_target(ui.AddReceiver([this](const platform::AppMessage& message) { return WindowProc(message); })),
      m_slot(std::make_unique<CWindowRelaySlot>(platform::AppWindow::EventHistoryWindow, *m_target))
{
    m_slot->Connect(m_relay);
}

CEventKeeper::~CEventKeeper()
{
    // The slot is disconnected before the receiver goes, so that the relay starts no new delivery
    // into it.
    m_slot->Disconnect(m_relay);
    m_target.reset();  // waits for a delivery running on another thread
    CEventKeeper* self = this;
    s_current.compare_exchange_strong(self, m_previous);
}

CEventKeeper* CEventKeeper::Current()
{
    return s_current.load();
}

void CEventKeeper::AddListener(IEventLogListener* listener)
{
    // Null and repeated listeners are ignored, so adding a window twice does not make it hear of
    // each event twice.
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CEventKeeper::RemoveListener(IEventLogListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

intptr_t CEventKeeper::WindowProc(const platform::AppMessage& message)
{
    const auto* parcel = platform::PayloadIn<platform::WM_APP_EVENT_RAISED>(message);
    if (parcel == nullptr || *parcel == nullptr)
        return 0;
    // Without a history the parcel stays unmarked, which tells this case apart from an event that
    // was dealt with.
    if (Keep((*parcel)->Event()))
        (*parcel)->MarkKept();
    return 0;
}

bool CEventKeeper::Keep(const COrbelEvent& event)
{
    COrbelEventHistory* history = GetHistory();
    if (history == nullptr)
        return false;
    COrbelEvent* logged = nullptr;
    int index = -1;
    // The call has three outcomes: `logged` stays null when there is nothing to tell, a true
    // result means a new entry at `index`, and false with `logged` set means an earlier entry was
    // completed.
    const bool appended = history->LogInHistory(event.Clone(), logged, index, m_permit());
    if (logged == nullptr)
        return true;  // a refused duplicate, or an update that completed nothing
    const std::vector<IEventLogListener*> listeners = m_listeners;  // a listener may remove itself
    for (IEventLogListener* listener : listeners) {
        if (appended)
            listener->EventAppended(*logged, index);
        else
            listener->EventCompleted(*logged, index);
    }
    return true;
}

}  // namespace drevant::events

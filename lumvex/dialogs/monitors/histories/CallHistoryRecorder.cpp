/*
 * Turns relay messages into entries of the call history and calls on the attached listeners. Both
 * relay slots deliver to one receiver, which passes each message to Handle. Reports of queued
 * items go through a check for repeats, then into the history, then to the listener. Log updates
 * come from the history itself and are only passed on, while clear messages take the same path as
 * a window's own clear.
 */
#include "lumvex/dialogs/monitors/histories/CallHistoryRecorder.h"

#include "drevant/engine/scheduling/CallPayloads.h"

namespace monitors {

namespace {

// The queued item's report of message `Id`; null without one.
template <std::uint32_t Id>
const auto* QueuedReportIn(const platform::AppMessage& message)
{
    // The payload may be absent, hold no report, or hold a report without an item; callers get
    // null for all three.
    const auto* report = platform::PayloadIn<Id>(message);
    return report != nullptr && *report && (*report)->item ? report->get() : nullptr;
}

}  // namespace

// Accepts a report only if its number is above the last one taken from the same queue. After
// number 5, a second 5 or a late 4 is refused and 7 is taken; a report from a different queue is
// taken whatever its number.
bool CCallHistoryRecorder::Seen::IsNew(const void* from, std::uint64_t number)
{
    // Without `any`, a first report numbered 0 from a null queue would match the initial values
    // and be refused.
    if (any && queue == from && number <= sequence)
        return false;
    any = true;
    queue = from;
    sequence = number;
    return true;
}

CCallHistoryRecorder::CCallHistoryRecorder(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                                           CCallHistory* history)
    : CCallHistoryRecorder(ui, relay, [history] { return history; })
{
}

CCallHistoryRecorder::CCallHistoryRecorder(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                                           HistorySource history)
    : m_history(std::move(history)), m_relay(relay)
{
    // The slots are built on the receiver, so it has to exist before them.
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) { return Handle(message); });
    m_requestSlot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::CallRequestHistoryWindow,
                                                                *m_receiver);
    m_notificationSlot = std::make_unique<drevant::CWindowRelaySlot>(
        platform::AppWindow::CallNotificationHistoryWindow, *m_receiver);
    m_requestSlot->Connect(m_relay);
    m_notificationSlot->Connect(m_relay);
}

CCallHistoryRecorder::~CCallHistoryRecorder()
{
    // Undoes the constructor in reverse: the slots leave the relay while the receiver they refer
    // to still exists.
    m_notificationSlot->Disconnect(m_relay);
    m_requestSlot->Disconnect(m_relay);
    m_receiver.reset();
}

void CCallHistoryRecorder::ClearRequests()
{
    if (CCallHistory* history = History())
        history->ClearRequestHistory();
    // Told even when there is no history, so the window's list empties in any case. The record of
    // seen reports is kept, so a repeated report does not return after a clear.
    if (m_requestListener != nullptr)
        m_requestListener->HistoryCleared();
}

void CCallHistoryRecorder::ClearNotifications()
{
    if (CCallHistory* history = History())
        history->ClearNotificationHistory();
    if (m_notificationListener != nullptr)
        m_notificationListener->HistoryCleared();
}

void CCallHistoryRecorder::RecordRequest(const platform::AppMessage& message)
{
    const auto* report = QueuedReportIn<platform::WM_APP_CALL_REQUEST_QUEUED>(message);
    CCallHistory* history = History();
    // The repeat check runs before the test for a history, so a report that arrives while there is
    // none still counts as seen.
    if (report == nullptr || !m_requestsSeen.IsNew(report->queue, report->sequence) || history == nullptr)
        return;
    const bool dropped = history->LogCallRequest(*report->item);
    if (m_requestListener != nullptr)
        m_requestListener->HistoryAdded(report->item, dropped);
}

void CCallHistoryRecorder::RecordNotification(const platform::AppMessage& message)
{
    const auto* report = QueuedReportIn<platform::WM_APP_CALL_NOTIFICATION_QUEUED>(message);
    CCallHistory* history = History();
    if (report == nullptr || !m_notificationsSeen.IsNew(report->queue, report->sequence) || history == nullptr)
        return;
    // Logging comes first because its result tells the listener whether the oldest entry was
    // dropped.
    const bool dropped = history->LogCallNotification(*report->item);
    if (m_notificationListener != nullptr)
        m_notificationListener->HistoryAdded(report->item, dropped);
}

intptr_t CCallHistoryRecorder::Handle(const platform::AppMessage& message)
{
    switch (message.id) {
    case platform::WM_APP_CALL_REQUEST_QUEUED:
        RecordRequest(message);
        break;
    case platform::WM_APP_CALL_NOTIFICATION_QUEUED:
        RecordNotification(message);
        break;
    case platform::WM_APP_REQUEST_LOG_UPDATED:
        // The log goes to the listener alone; writing it back would log every entry twice.
        if (const auto* log = platform::PayloadIn<platform::WM_APP_REQUEST_LOG_UPDATED>(message); log != nullptr && m_requestListener != nullptr)
            m_requestListener->HistoryLoaded(*log);
        break;
    case platform::WM_APP_NOTIFICATION_LOG_UPDATED:
        if (const auto* log = platform::PayloadIn<platform::WM_APP_NOTIFICATION_LOG_UPDATED>(message); log != nullptr && m_notificationListener != nullptr)
            m_notificationListener->HistoryLoaded(*log);
        break;
    case platform::WM_APP_REQUEST_LOG_CLEARED:
        ClearRequests();
        break;
    case platform::WM_APP_NOTIFICATION_LOG_CLEARED:
        ClearNotifications();
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace monitors

/*
 * Keeps two bounded logs behind one mutex and hands them out as lists of shared pointers to
 * constant copies. New entries join at the back and trimming takes from the front, so order in a
 * log is order of arrival. Logging tells its caller by the return value that something was
 * dropped, whereas a lowered limit sends the window message itself. Serialize stores and restores
 * the entries but not the limits.
 */
#include "drevant/engine/scheduling/CallHistory.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CCallHistory, CObject, CCallHistory::s_wSchema)

template <class T>
std::size_t CCallHistory::Log<T>::Trim()
{
    // The caller holds m_lock. With limit 3 and 5 entries the two oldest go and 2 is returned. The
    // limit must not be negative, since the cast would turn it into a huge size; SetLimit keeps it
    // above 0.
    std::size_t dropped = 0;
    while (entries.size() > static_cast<std::size_t>(limit)) {
        entries.pop_front();
        ++dropped;
    }
    return dropped;
}

template <class T>
bool CCallHistory::Append(Log<T>& log, std::shared_ptr<const T> entry)
{
    // Adding and trimming share one lock, so no reader sees the log above its limit by the new
    // entry. At limit 1000 the 1001st entry pushes out the first and the result is true.
    std::lock_guard lock(m_lock);
    log.entries.push_back(std::move(entry));
    return log.Trim() > 0;
}

namespace {

// Tells the history's window the log as it now is.
template <std::uint32_t Id>
void SendUpdate(platform::PayloadOf<Id> snapshot)
{
    // Call it without holding m_lock: the mutex is not recursive, and a receiver may ask the
    // history for its log again.
    drevant::SendWindowsMessage(platform::MakeMessage<Id>(std::move(snapshot)));
}

}  // namespace

template <std::uint32_t Id, class T>
void CCallHistory::SetLimit(Log<T>& log, std::int32_t limit)
{
    if (limit <= 0)
        return;
    std::vector<std::shared_ptr<const T>> snapshot;
    {
        std::lock_guard lock(m_lock);
        log.limit = limit;
        // A raised limit, or one the log already fits, changes no entries, so no message is sent.
        if (log.Trim() == 0)
            return;
        // Taken under the same lock as the trimming, so the message carries exactly the trimmed
        // log.
        snapshot = log.Snapshot();
    }
    SendUpdate<Id>(std::move(snapshot));
}

bool CCallHistory::LogCallRequest(const CCallRequest& request)
{
    // The copy is made before Append takes the lock, which keeps the locked part short.
    return Append(m_requests, std::make_shared<const CCallRequest>(request));
}

bool CCallHistory::LogCallNotification(const CCallNotification& notification)
{
    return Append(m_notifications, std::make_shared<const CCallNotification>(notification));
}

CCallHistory::RequestLog CCallHistory::GetRequestLog() const
{
    std::lock_guard lock(m_lock);
    // Copies the pointers, not the requests; an entry trimmed later lives on while a snapshot
    // still holds it.
    return m_requests.Snapshot();
}

CCallHistory::NotificationLog CCallHistory::GetNotificationLog() const
{
    std::lock_guard lock(m_lock);
    return m_notifications.Snapshot();
}

void CCallHistory::SetMaxRequestLogSize(std::int32_t limit)
{
    SetLimit<platform::WM_APP_REQUEST_LOG_UPDATED>(m_requests, limit);
}

void CCallHistory::SetMaxNotificationLogSize(std::int32_t limit)
{
    SetLimit<platform::WM_APP_NOTIFICATION_LOG_UPDATED>(m_notifications, limit);
}

std::int32_t CCallHistory::GetMaxRequestLogSize() const
{
    std::lock_guard lock(m_lock);
    return m_requests.limit;
}

std::int32_t CCallHistory::GetMaxNotificationLogSize() const
{
    std::lock_guard lock(m_lock);
    return m_notifications.limit;
}

// Clearing keeps the limit and sends no message; a window shows the empty log only after an update
// such as InitialiseUI.
void CCallHistory::ClearRequestHistory()
{
    std::lock_guard lock(m_lock);
    m_requests.entries.clear();
}

void CCallHistory::ClearNotificationHistory()
{
    std::lock_guard lock(m_lock);
    m_notifications.entries.clear();
}

void CCallHistory::ClearHistory()
{
    // One lock covers both logs, so no other thread can find just one of them emptied.
    std::lock_guard lock(m_lock);
    m_requests.entries.clear();
    m_notifications.entries.clear();
}

void CCallHistory::InitialiseUI()
{
    // Each log is copied under its own short lock, so the two messages may reflect slightly
    // different moments.
    SendUpdate<platform::WM_APP_REQUEST_LOG_UPDATED>(GetRequestLog());
    SendUpdate<platform::WM_APP_NOTIFICATION_LOG_UPDATED>(GetNotificationLog());
}

namespace {

// The count goes first because ReadLog uses it to know how many objects to read. The caller holds
// the lock, so count and entries agree.
template <class T>
void WriteLog(CArchive& ar, const std::deque<std::shared_ptr<const T>>& entries)
{
    ar << static_cast<std::uint32_t>(entries.size());
    for (const auto& entry : entries)
        ar.WriteObject(entry.get());
}

// Reads a count and that many objects; an entry read as null is left out.
template <class T>
std::deque<std::shared_ptr<const T>> ReadLog(CArchive& ar)
{
    std::uint32_t count = 0;
    ar >> count;
    std::deque<std::shared_ptr<const T>> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        entries.push_back(ReadPresentObject<T>(ar));
    }
    return entries;
}

}  // namespace

void CCallHistory::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Held across both logs, so the record shows them at one moment; logging from other
        // threads waits until the writing is done.
        std::lock_guard lock(m_lock);
        WriteLog(ar, m_requests.entries);
        WriteLog(ar, m_notifications.entries);
        return;
    }
    ClearHistory();
    // Read whole before taking the lock: a damaged archive leaves the logs empty.
    auto requests = ReadLog<CCallRequest>(ar);
    // Must follow the requests, as in the storing branch: the archive is read in sequence.
    auto notifications = ReadLog<CCallNotification>(ar);
    {
        // Only the entries are replaced; the limits in force stay, and a loaded log may exceed
        // them until the next trimming.
        std::lock_guard lock(m_lock);
        m_requests.entries = std::move(requests);
        m_notifications.entries = std::move(notifications);
    }
}

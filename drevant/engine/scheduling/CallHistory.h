// Bounded copies of the call requests queued and of the call notifications
// received, for the monitor windows; archived in the fleet document.
//
// Invariants:
// - Each log holds at most its limit of entries after every logging or
//   limit change (the oldest go first); reading an archive does not trim
//   (the document applies the limits afterwards).
// - Entries are immutable copies shared with the windows: GetRequestLog and
//   the update messages hand out the list as it was, so a window never
//   reads a list being changed.
// - Update messages (0x8140 requests, 0x8150 notifications) are sent after
//   the lock is released, carrying the log as it was then.
//
// Archive record (class "CCallHistory", schema 1): DWORD request count, the
// requests as objects, DWORD notification count, the notifications as
// objects, oldest first.
#pragma once

#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "platform/archive/Object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CCallHistory : public CObject {
    DECLARE_SERIAL(CCallHistory)

public:
    using RequestLog = std::vector<std::shared_ptr<const CCallRequest>>;
    using NotificationLog = std::vector<std::shared_ptr<const CCallNotification>>;

    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr std::int32_t s_nDefaultLimit = 1000;

    CCallHistory() = default;
    CCallHistory(const CCallHistory&) = delete;
    CCallHistory& operator=(const CCallHistory&) = delete;
    ~CCallHistory() override = default;

    // Logs a copy; true when trimming dropped older entries.
    bool LogCallRequest(const CCallRequest& request);
    bool LogCallNotification(const CCallNotification& notification);

    RequestLog GetRequestLog() const;
    NotificationLog GetNotificationLog() const;

    // A limit below 1 is ignored. Trimming sends the matching update.
    void SetMaxRequestLogSize(std::int32_t limit);
    void SetMaxNotificationLogSize(std::int32_t limit);
    std::int32_t GetMaxRequestLogSize() const;
    std::int32_t GetMaxNotificationLogSize() const;

    void ClearRequestHistory();
    void ClearNotificationHistory();
    void ClearHistory();

    // Sends both update messages.
    void InitialiseUI();

    // Loading tells no window: whoever takes the loaded history in calls
    // InitialiseUI (a history may be read off the user-interface thread).
    void Serialize(CArchive& ar) override;

private:
    template <class T>
    struct Log {
        std::deque<std::shared_ptr<const T>> entries;
        std::int32_t limit = s_nDefaultLimit;

        // Drops the oldest entries above the limit; how many were dropped.
        std::size_t Trim();
        std::vector<std::shared_ptr<const T>> Snapshot() const { return {entries.begin(), entries.end()}; }
    };

    template <class T>
    bool Append(Log<T>& log, std::shared_ptr<const T> entry);
    // Sets the log's limit; a log trimmed by it is announced as message `Id`.
    template <std::uint32_t Id, class T>
    void SetLimit(Log<T>& log, std::int32_t limit);

    mutable std::mutex m_lock;
    Log<CCallRequest> m_requests;
    Log<CCallNotification> m_notifications;
};

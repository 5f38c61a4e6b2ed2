// The window messages that carry call requests and call notifications:
// the reports of the call queues (the item and the queue's contents), the
// call history's logs, a request queued for a call, and a call's start and
// end. Every record travels as a constant copy shared by the receivers'
// copies of the message, so no window reads an object the engine still
// changes or frees.
#pragma once

#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/threads/QueueReport.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>
#include <vector>

namespace drevant {

using RequestQueueReport = std::shared_ptr<const TQueueReport<CCallRequest>>;
using NotificationQueueReport = std::shared_ptr<const TQueueReport<CCallNotification>>;
using RequestLogCopy = std::vector<std::shared_ptr<const CCallRequest>>;
using NotificationLogCopy = std::vector<std::shared_ptr<const CCallNotification>>;

// A call's progress: `started` holds the request a call now serves, or
// `ended` the notification of a call that ended; the other is null.
struct CallProgress {
    std::shared_ptr<const CCallRequest> started;
    std::shared_ptr<const CCallNotification> ended;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_REQUEST_QUEUED, drevant::RequestQueueReport);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_REQUEST_DEQUEUED, drevant::RequestQueueReport);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_REQUEST_REMOVED, drevant::RequestQueueReport);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_NOTIFICATION_QUEUED, drevant::NotificationQueueReport);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_NOTIFICATION_DEQUEUED, drevant::NotificationQueueReport);
KOVRA_MESSAGE_PAYLOAD(WM_APP_REQUEST_LOG_UPDATED, drevant::RequestLogCopy);
KOVRA_MESSAGE_PAYLOAD(WM_APP_NOTIFICATION_LOG_UPDATED, drevant::NotificationLogCopy);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_REQUEST_DISPATCHED, std::shared_ptr<const CCallRequest>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_PROGRESS, drevant::CallProgress);

namespace drevant {

// The call-progress messages; lParam says which (1 started, 0 ended).
inline platform::AppMessage CallStartedMessage(std::shared_ptr<const CCallRequest> request)
{
    return platform::MakeMessage<platform::WM_APP_CALL_PROGRESS>(CallProgress {std::move(request), nullptr}, 0, 1);
}

inline platform::AppMessage CallEndedMessage(std::shared_ptr<const CCallNotification> notification)
{
    return platform::MakeMessage<platform::WM_APP_CALL_PROGRESS>(CallProgress {nullptr, std::move(notification)}, 0, 0);
}

// Where the call queues report, as messages to `window` (none without one).
inline TQueueReportTarget<CCallRequest> RequestQueueReports(platform::IDispatcher* window)
{
    return {QueueReportPoster<platform::WM_APP_CALL_REQUEST_QUEUED, CCallRequest>(window),
            QueueReportPoster<platform::WM_APP_CALL_REQUEST_DEQUEUED, CCallRequest>(window),
            QueueReportPoster<platform::WM_APP_CALL_REQUEST_REMOVED, CCallRequest>(window)};
}

inline TQueueReportTarget<CCallNotification> NotificationQueueReports(platform::IDispatcher* window)
{
    return {QueueReportPoster<platform::WM_APP_CALL_NOTIFICATION_QUEUED, CCallNotification>(window),
            QueueReportPoster<platform::WM_APP_CALL_NOTIFICATION_DEQUEUED, CCallNotification>(window),
            {}};
}

// The report of any of a queue's messages, as the queue windows read
// them; null when the message is none of `Ids`.
template <class Report, std::uint32_t... Ids>
const Report* QueueReportIn(const platform::AppMessage& message)
{
    const Report* report = nullptr;
    ((report = report != nullptr ? report : platform::PayloadIn<Ids>(message)), ...);
    return report != nullptr && *report ? report : nullptr;
}

inline const RequestQueueReport* RequestQueueReportIn(const platform::AppMessage& message)
{
    return QueueReportIn<RequestQueueReport, platform::WM_APP_CALL_REQUEST_QUEUED, platform::WM_APP_CALL_REQUEST_DEQUEUED,
                         platform::WM_APP_CALL_REQUEST_REMOVED>(message);
}

inline const NotificationQueueReport* NotificationQueueReportIn(const platform::AppMessage& message)
{
    return QueueReportIn<NotificationQueueReport, platform::WM_APP_CALL_NOTIFICATION_QUEUED,
                         platform::WM_APP_CALL_NOTIFICATION_DEQUEUED>(message);
}

}  // namespace drevant

// What a queue tells the windows that watch it. A report is posted through
// the dispatcher after the queue's lock is released, so no queue operation
// ever waits for the user-interface thread; in exchange the report carries
// everything a window shows, copied under the lock: the item concerned and
// the queue's contents in their display order. Reports of one queue carry
// increasing sequence numbers, taken under its lock, so a window can drop a
// report older than one it has already shown.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/UntypedPayload.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace drevant {

// A copy of one queued item: a plain copy where T has one, else its Clone()
// (the message classes are copied through their virtual Clone).
template <class T>
std::shared_ptr<const T> CopyQueueItem(const T& item)
{
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        return std::make_shared<T>(item);
    else {
        auto clone = item.Clone();  // owning pointer to a base class, with its deleter
        using Base = typename decltype(clone)::element_type;
        return std::static_pointer_cast<const T>(std::shared_ptr<const Base>(std::move(clone)));
    }
}

template <class T>
struct TQueueReport {
    const void* queue = nullptr;               // which queue reported (identity only)
    std::uint64_t sequence = 0;                // increases with every report of the queue
    std::shared_ptr<const T> item;             // the item queued, taken or removed
    std::vector<std::shared_ptr<const T>> contents;  // the queue after the change, display order
};

// Where a queue sends its reports; a message number of 0 sends nothing.
struct QueueReportTarget {
    platform::IDispatcher* window = nullptr;
    std::uint32_t queueMessage = 0;
    std::uint32_t dequeueMessage = 0;
    std::uint32_t removeMessage = 0;
};

template <class T>
void PostQueueReport(platform::IDispatcher* window, std::uint32_t message, TQueueReport<T> report)
{
    if (window == nullptr || message == 0)
        return;
    platform::AppMessage out;
    out.id = message;
    out.lParam = reinterpret_cast<intptr_t>(report.queue);
    out = platform::UntypedMessage(out.id, out.wParam, out.lParam, std::make_shared<const TQueueReport<T>>(std::move(report)));
    window->Post(std::move(out));
}

}  // namespace drevant

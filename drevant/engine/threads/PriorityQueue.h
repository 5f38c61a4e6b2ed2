// A bounded priority queue of owned items between engine threads: call
// requests for the modem threads and SMS waiting to be sent.
//
// The items form a binary heap in slots 1 to count, ordered by the items'
// GetPriority(): `descending` keeps the highest priority at the top (both
// queues of the system), `ascending` the lowest. Queue takes ownership (the
// caller's pointer is set to null) or, when count equals capacity, answers
// false and leaves the item with the caller. DeQueue hands out the top item;
// RemoveQueuedItem takes out the first item (in slot order) whose GetId()
// equals the key's. The heap stays a heap after every operation.
//
// What T provides: GetPriority() and GetKey(), both ordered with operator<,
// and GetId() comparable with ==. The not-empty event (manual reset) is set
// while anything is queued, so several consumers may wait on one queue.
// Reports (QueueReport.h) go out only for items really queued, taken or
// removed, after the lock is released, with the queue's contents copied
// under it in LinearizeHeap order.
#pragma once

#include "drevant/engine/threads/HybridSort.h"
#include "drevant/engine/threads/QueueReport.h"
#include "platform/threads/Event.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace drevant {

enum orderproperty : int { ascending = 0, descending = 1 };

template <class T>
class TPriorityQueue {
public:
    TPriorityQueue(orderproperty order, std::uint32_t waitTimeMs, std::uint32_t capacity)
        : m_order(order), m_items(static_cast<std::size_t>(capacity) + 1), m_capacity(capacity),
          m_waitTime(waitTimeMs)
    {
    }
    TPriorityQueue(const TPriorityQueue&) = delete;
    TPriorityQueue& operator=(const TPriorityQueue&) = delete;
    virtual ~TPriorityQueue()
    {
        std::lock_guard lock(m_lock);
        m_notEmpty.Reset();
        m_items.clear();
    }

    bool Queue(T*& item)
    {
        if (item == nullptr)
            return false;
        std::optional<TQueueReport<T>> report;
        typename TQueueReportTarget<T>::Poster post;
        {
            std::lock_guard lock(m_lock);
            if (m_count == m_capacity)
                return false;
            ++m_count;
            m_items[m_count].reset(item);
            const T* queued = item;
            item = nullptr;
            SiftUp(m_count);
            m_notEmpty.Set();
            if (m_target.queued) {
                post = m_target.queued;
                report = MakeReport(*queued);
            }
        }
        if (post)
            post(std::move(*report));
        return true;
    }

    // The top item, or null when none arrived within the wait time.
    std::unique_ptr<T> DeQueue()
    {
        if (m_notEmpty.Wait(std::chrono::milliseconds(m_waitTime)) != platform::WaitResult::Signalled)
            return nullptr;
        std::optional<TQueueReport<T>> report;
        typename TQueueReportTarget<T>::Poster post;
        std::unique_ptr<T> taken;
        {
            std::lock_guard lock(m_lock);
            taken = TakeAt(1);
            if (!taken)
                return nullptr;
            if (m_target.dequeued) {
                post = m_target.dequeued;
                report = MakeReport(*taken);
            }
        }
        if (post)
            post(std::move(*report));
        return taken;
    }

    // Takes out the first queued item whose identifier equals the key's;
    // null (and no report) when none does.
    std::unique_ptr<T> RemoveQueuedItem(const T& key)
    {
        std::optional<TQueueReport<T>> report;
        typename TQueueReportTarget<T>::Poster post;
        std::unique_ptr<T> taken;
        {
            std::lock_guard lock(m_lock);
            const auto id = key.GetId();
            for (std::uint32_t i = 1; i <= m_count && !taken; ++i)
                if (m_items[i]->GetId() == id)
                    taken = TakeAt(i);
            if (!taken)
                return nullptr;
            if (m_target.removed) {
                post = m_target.removed;
                report = MakeReport(*taken);
            }
        }
        if (post)
            post(std::move(*report));
        return taken;
    }

    // Copies of the queued items by GetKey(), highest first, taken under the
    // lock; empty for an empty heap.
    std::vector<std::shared_ptr<const T>> LinearizeHeap() const
    {
        std::lock_guard lock(m_lock);
        return Contents();
    }

    void ReportState(TQueueReportTarget<T> target)
    {
        std::lock_guard lock(m_lock);
        m_target = std::move(target);
    }

    void ClearQueue()
    {
        std::lock_guard lock(m_lock);
        m_notEmpty.Reset();
        for (std::uint32_t i = 1; i <= m_count; ++i)
            m_items[i].reset();
        m_count = 0;
    }

    std::uint32_t GetCount() const
    {
        std::lock_guard lock(m_lock);
        return m_count;
    }

    platform::Event& GetNotEmptyEvent() { return m_notEmpty; }

private:
    // Whether a belongs above b in the heap.
    bool Above(const T& a, const T& b) const
    {
        return m_order == descending ? b.GetPriority() < a.GetPriority() : a.GetPriority() < b.GetPriority();
    }

    void SiftUp(std::uint32_t index)
    {
        auto moving = std::move(m_items[index]);
        while (index > 1 && Above(*moving, *m_items[index / 2])) {
            m_items[index] = std::move(m_items[index / 2]);
            index /= 2;
        }
        m_items[index] = std::move(moving);
    }

    void SiftDown(std::uint32_t index)
    {
        auto moving = std::move(m_items[index]);
        for (std::uint32_t child = 2 * index; child <= m_count; child = 2 * index) {
            if (child < m_count && Above(*m_items[child + 1], *m_items[child]))
                ++child;
            if (!Above(*m_items[child], *moving))
                break;
            m_items[index] = std::move(m_items[child]);
            index = child;
        }
        m_items[index] = std::move(moving);
    }

    // Takes the item of a heap slot out and mends the heap; null when the
    // slot holds nothing. Resets the not-empty event when the heap empties.
    std::unique_ptr<T> TakeAt(std::uint32_t index)
    {
        if (index == 0 || index > m_count) {
            if (m_count == 0)
                m_notEmpty.Reset();
            return nullptr;
        }
        auto taken = std::move(m_items[index]);
        if (index != m_count) {
            m_items[index] = std::move(m_items[m_count]);
            --m_count;
            SiftUp(index);
            SiftDown(index);
        } else {
            --m_count;
        }
        if (m_count == 0)
            m_notEmpty.Reset();
        return taken;
    }

    std::vector<std::shared_ptr<const T>> Contents() const
    {
        std::vector<std::shared_ptr<const T>> items;
        items.reserve(m_count);
        for (std::uint32_t i = 1; i <= m_count; ++i)
            items.push_back(CopyQueueItem(*m_items[i]));
        SortHighestFirst(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return b->GetKey() < a->GetKey(); });
        return items;
    }

    TQueueReport<T> MakeReport(const T& item)
    {
        return {this, ++m_reportSequence, CopyQueueItem(item), Contents()};
    }

    mutable std::mutex m_lock;
    const orderproperty m_order;
    std::vector<std::unique_ptr<T>> m_items;  // slot 0 unused; heap in 1..count
    const std::uint32_t m_capacity;
    std::uint32_t m_count = 0;
    const std::uint32_t m_waitTime;
    platform::Event m_notEmpty {true, false};
    TQueueReportTarget<T> m_target;
    std::uint64_t m_reportSequence = 0;
};

}  // namespace drevant

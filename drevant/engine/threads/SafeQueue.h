// A bounded first-in first-out queue of owned items between engine threads.
//
// The queue is a ring of capacity slots; a null slot is free. It is empty
// when the slot at the read position is null and full when the slot at the
// write position is not. Queue takes ownership (the caller's pointer is set
// to null) or, when full, leaves the item with the caller and answers
// eQueueFull; it never drops an item. DeQueue hands ownership to the taker.
//
// The queue counts every item it ever took, so that its one consumer can
// tell when it has taken all that was queued up to a given moment.
//
// Two events tell waiters what happened: the not-empty event (manual reset)
// is set while anything is queued, so several consumers may wait on one
// queue and the one that finds it empty under the lock gets nothing; the
// died-down event is reset when a producer meets a full queue and set again
// when a consumer takes an item while fewer than four fifths are in use.
//
// Reports to a window (QueueReport.h) are posted after the lock is
// released, with a copy of the queue taken under it.
#pragma once

#include "drevant/engine/threads/QueueReport.h"
#include "drevant/engine/threads/UserThread.h"
#include "platform/threads/Event.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace drevant {

enum eQueueResult : int {
    eQueueFull = 0,         // not taken: the item still belongs to the caller
    eQueued = 1,            // queued; fewer than four fifths of the capacity in use
    eQueuedNearlyFull = 2,  // queued; at least four fifths in use
};

// The share of the capacity from which a queue counts as nearly full.
constexpr double kNearlyFullShare = 0.8;

template <class T>
class TSafeQueue {
public:
    explicit TSafeQueue(std::uint32_t waitTimeMs = 1000, std::uint32_t capacity = 100)
        : m_slots(capacity == 0 ? 1 : capacity), m_waitTime(waitTimeMs)
    {
    }
    TSafeQueue(const TSafeQueue&) = delete;
    TSafeQueue& operator=(const TSafeQueue&) = delete;
    virtual ~TSafeQueue()
    {
        std::lock_guard lock(m_lock);
        m_notEmpty.Reset();
        for (auto& slot : m_slots)
            slot.reset();
    }

    eQueueResult Queue(T*& item)
    {
        if (item == nullptr)
            return eQueueFull;  // nothing to own; the caller keeps its null
        std::optional<TQueueReport<T>> report;
        typename TQueueReportTarget<T>::Poster post;
        eQueueResult result;
        {
            std::lock_guard lock(m_lock);
            if (m_slots[m_write]) {
                m_diedDown.Reset();
                return eQueueFull;
            }
            m_slots[m_write].reset(item);
            ++m_queuedTotal;
            m_notEmpty.Set();
            m_write = Next(m_write);
            const T* queued = item;
            item = nullptr;
            result = FillCount() >= kNearlyFullShare * Capacity() ? eQueuedNearlyFull : eQueued;
            if (m_target.queued) {
                post = m_target.queued;
                report = MakeReport(*queued);
            }
        }
        if (post)
            post(std::move(*report));
        return result;
    }

    // The oldest item, or null when none arrived within the wait time.
    std::unique_ptr<T> DeQueue()
    {
        if (m_notEmpty.Wait(std::chrono::milliseconds(m_waitTime)) != platform::WaitResult::Signalled)
            return nullptr;
        std::optional<TQueueReport<T>> report;
        typename TQueueReportTarget<T>::Poster post;
        std::unique_ptr<T> taken;
        {
            std::lock_guard lock(m_lock);
            if (!m_notEmpty.IsSet())
                return nullptr;
            if (!m_slots[m_read]) {
                m_notEmpty.Reset();
                return nullptr;
            }
            if (FillCount() < kNearlyFullShare * Capacity())
                m_diedDown.Set();
            taken = std::move(m_slots[m_read]);
            m_read = Next(m_read);
            if (!m_slots[m_read])
                m_notEmpty.Reset();
            if (m_target.dequeued) {
                post = m_target.dequeued;
                report = MakeReport(*taken);
            }
        }
        if (post)
            post(std::move(*report));
        return taken;
    }

    // Reports queued and dequeued items (a safe queue removes none).
    void ReportState(TQueueReportTarget<T> target)
    {
        std::lock_guard lock(m_lock);
        m_target = std::move(target);
    }

    bool IsEmpty() const
    {
        std::lock_guard lock(m_lock);
        return FillCount() == 0;
    }

    std::uint32_t GetCount() const
    {
        std::lock_guard lock(m_lock);
        return FillCount();
    }

    // How many items were queued since the queue was made.
    std::uint64_t GetQueuedTotal() const
    {
        std::lock_guard lock(m_lock);
        return m_queuedTotal;
    }

    // Copies of the queued items, oldest first, taken under the lock.
    std::vector<std::shared_ptr<const T>> LinearizeQueue() const
    {
        std::lock_guard lock(m_lock);
        return Contents();
    }

    // 0 once the queue has died down, 258 when the time-out passed first.
    std::uint32_t WaitForQueueToDieDown(std::uint32_t milliseconds)
    {
        return m_diedDown.Wait(std::chrono::milliseconds(milliseconds)) == platform::WaitResult::Signalled
                   ? kWaitObject0
                   : kWaitTimeout;
    }

    platform::Event& GetNotEmptyEvent() { return m_notEmpty; }

    void ClearQueue()
    {
        std::lock_guard lock(m_lock);
        for (auto& slot : m_slots)
            slot.reset();
        m_read = m_write = 0;
        m_notEmpty.Reset();
    }

private:
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(m_slots.size()); }
    std::size_t Next(std::size_t position) const { return position + 1 == m_slots.size() ? 0 : position + 1; }

    std::uint32_t FillCount() const
    {
        if (m_read == m_write)
            return m_slots[m_read] ? Capacity() : 0;
        const std::size_t distance = m_write > m_read ? m_write - m_read : m_slots.size() - m_read + m_write;
        return static_cast<std::uint32_t>(distance);
    }

    std::vector<std::shared_ptr<const T>> Contents() const
    {
        std::vector<std::shared_ptr<const T>> items;
        const std::uint32_t count = FillCount();
        items.reserve(count);
        std::size_t position = m_read;
        for (std::uint32_t i = 0; i < count; ++i, position = Next(position))
            items.push_back(CopyQueueItem(*m_slots[position]));
        return items;
    }

    TQueueReport<T> MakeReport(const T& item)
    {
        return {this, ++m_reportSequence, CopyQueueItem(item), Contents()};
    }

    mutable std::mutex m_lock;
    platform::Event m_notEmpty {true, false};
    platform::Event m_diedDown {true, true};
    TQueueReportTarget<T> m_target;
    std::uint64_t m_reportSequence = 0;
    std::uint64_t m_queuedTotal = 0;
    std::vector<std::unique_ptr<T>> m_slots;
    std::size_t m_write = 0;
    std::size_t m_read = 0;
    const std::uint32_t m_waitTime;
};

}  // namespace drevant

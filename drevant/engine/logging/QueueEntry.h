// One originator's collection of records in the log arbitrator: the records
// wait here until the radio log thread takes them as one batch.
//
// The entry is collecting while no batch of it is handed over and in transit
// from the hand-over until the radio log thread has written the batch. A
// batch ends at the stop record queued behind its last record; records that
// arrive meanwhile wait behind it for the next batch.
//
// Invariants:
// - The record queue holds at most the capacity of records plus one stop
//   record, so a stop record always fits when a batch is handed over.
// - Queue never drops a record: a full collection leaves it with the caller.
#pragma once

#include "comms/messages/Message.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "platform/datetime/COleDateTime.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace drevant {

// The arbitrator's internal record that ends a batch; never stored.
MessagePtr MakeStopLoggingRecord();
inline constexpr std::uint16_t kStopLoggingClassId = 390;

class CQueueEntry {
public:
    static constexpr std::uint32_t kRadioCapacity = 100;
    static constexpr std::uint32_t kOtherCapacity = 12;

    CQueueEntry(std::string originator, std::uint32_t capacity, const COleDateTime& now);

    // The capacity for an originator whose first record is this one: radio
    // and TDMA position records come in far more often.
    static std::uint32_t CapacityFor(const CMessage& firstRecord);

    // eQueueFull (the record stays the caller's), eQueued, or
    // eQueuedNearlyFull once four fifths of the capacity are in use.
    eQueueResult Queue(CMessage*& record);
    // Queues the record that ends the batch; false when it did not fit.
    bool QueueStopRecord();

    bool IsQueueEmpty() const { return m_records.IsEmpty(); }
    TSafeQueue<CMessage>* GetQueuePtr() { return &m_records; }
    const std::string& GetIdentifier() const { return m_originator; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    COleDateTime GetLastFlushTime() const;

    // Collecting → in transit; stamps the hand-over time. False when the
    // entry already was in transit.
    bool NotifyObjectPtrInTransit(const COleDateTime& now);
    // In transit → collecting; false when it was collecting.
    bool NotifyQueueFlushFinished();
    // Back to collecting after a hand-over that was refused, with the
    // hand-over time it had before.
    void CancelTransit(const COleDateTime& lastFlush);
    bool IsQueueBeingFlushed() const;
    // 258 once the entry is collecting, 0 when the limit passed first
    // (0xFFFFFFFF: no limit).
    std::uint32_t WaitForFlushingToFinish(std::uint32_t limitMs);

private:
    const std::string m_originator;
    const std::uint32_t m_capacity;
    TSafeQueue<CMessage> m_records;
    mutable std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_inTransit = false;
    COleDateTime m_lastFlush;
};

// How an entry travels through the arbitrator's entry queue: the map and the
// radio log thread share it, so neither can free it under the other.
struct QueueEntryHandle {
    std::shared_ptr<CQueueEntry> entry;
};

}  // namespace drevant

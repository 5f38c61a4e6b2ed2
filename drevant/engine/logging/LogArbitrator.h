// The log arbitrator: radio and TDMA base units and the device downloads put
// their records, wrapped with the originator, into its incoming queue. It
// copies each one to the real-time queue and collects it in its originator's
// entry; an entry goes to the radio log thread as one batch when it is four
// fifths full, when its last hand-over is older than 30 hours (tested at
// every tick of a 30-minute timer), or on demand (before a report reads the
// unit, before the unit list changes, at shut-down).
//
// Invariants:
// - No record is dropped: a full entry holds the arbitrator back (its batch
//   is handed over and the record queued again once there is room), and a
//   batch the entry queue refuses stays collecting and is proposed again.
// - A flush returns true only once the batch is on disk, records still in
//   the incoming queue when it was asked included (it first waits until the
//   thread has collected them); every wait is bounded and a time-out is
//   logged.
// - The lock guards the map, hand-overs and halting; halting keeps it held
//   from HaltAllLogging to ResumeAllLogging (on the same thread).
#pragma once

#include "drevant/engine/logging/QueueEntry.h"
#include "drevant/engine/logging/RadioLogThread.h"
#include "drevant/engine/threads/SchedulerTimer.h"
#include "drevant/engine/threads/UserThread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace drevant {


class CLogArbitratorThread final : public CUserThread {
public:
    static constexpr std::uint32_t kMilliSecDelayToTimedFlush = 1800000;  // 30 minutes
    static constexpr double kTimedFlushAgeDays = 1800.0 / (24 * 60);    // 1800 minutes
    static constexpr std::chrono::milliseconds kFlushLimit {120000};
    static constexpr std::chrono::milliseconds kRadioEndLimit {20000};
    using UtcClock = std::function<COleDateTime()>;

    explicit CLogArbitratorThread(RealTimeQueue* realTime, std::uint32_t timerPeriodMs = kMilliSecDelayToTimedFlush,
                                  UtcClock utcNow = &COleDateTime::GetCurrentTime);
    ~CLogArbitratorThread() override;

    RealTimeQueue& GetIncomingMessageQueue() { return m_incoming; }

    // Each hands over the originators' batches and waits until they are on
    // disk; false (logged) when the limit passed first or nothing could be
    // handed over, or the thread is ending. An originator without records
    // returns true at once.
    bool FlushSingleQueue(const std::string& originator, std::chrono::milliseconds limit = kFlushLimit);
    bool FlushQueues(const std::vector<std::string>& originators, std::chrono::milliseconds limit = kFlushLimit);
    bool FlushAllQueues(std::chrono::milliseconds limit = kFlushLimit);
    // The report framework's queue-flushing callback.
    static void DespatcherFlushSingleQueue(void* object, const std::string& originator);

    void VehicleCollectionAboutToChange();
    void HaltAllLogging();
    void ResumeAllLogging();

    void TerminateThread() override;
    CRadioLogThread& GetRadioLogThread() { return m_radio; }

protected:
    void Go() override;

private:
    using Entries = std::vector<std::shared_ptr<CQueueEntry>>;

    void Arbitrate(std::unique_ptr<CTraceableMessage> wrapped);
    // Queues the record in its originator's entry, handing batches over
    // until it fits; false only when the thread ends first.
    bool QueueMessage(const std::string& originator, CMessage*& record);
    std::shared_ptr<CQueueEntry> EntryFor(const std::string& originator, const CMessage& first);
    // Hands the entry's batch over; false when nothing was handed over.
    bool ProposeQueueFlush(CQueueEntry& entry);
    void FlushTimeExpiredQueues();
    bool FlushEntries(const Entries& entries, std::chrono::milliseconds limit);
    // A flush asked from outside: the incoming records first, then the
    // entries the function names (taken under the lock).
    bool FlushCollected(const std::function<Entries()>& entries, std::chrono::milliseconds limit);
    Entries EntriesNamed(const std::vector<std::string>& originators);
    Entries AllEntries();
    // Waits until every record queued so far in the incoming queue is in
    // its entry; false at the deadline or when the thread ends.
    bool WaitUntilIncomingCollected(std::chrono::steady_clock::time_point deadline);
    void NoteCollected();

    RealTimeQueue m_incoming {1000, 1000};
    RealTimeQueue* m_realTime;
    EntryQueue m_entryQueue {1000, 1000};
    std::unordered_map<std::string, std::shared_ptr<CQueueEntry>> m_entries;
    CRadioLogThread m_radio;
    CSchedulerTimer<CSchedulerTimerForLogArbitrator> m_flushTimer;
    std::recursive_mutex m_lock;
    bool m_halted = false;
    UtcClock m_now;

    std::mutex m_collectedLock;
    std::condition_variable m_collectedChanged;
    std::uint64_t m_collected = 0;  // incoming records taken and collected
};

}  // namespace drevant

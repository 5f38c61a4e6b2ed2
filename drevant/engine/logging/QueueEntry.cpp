/*
 * Collects one originator's records and tracks whether a batch of them is handed over. The records
 * sit in m_records, while m_lock guards m_inTransit and the flush time. NotifyObjectPtrInTransit
 * starts a transit, and NotifyQueueFlushFinished or CancelTransit ends it and wakes the threads in
 * WaitForFlushingToFinish.
 */
#include "drevant/engine/logging/QueueEntry.h"

#include "comms/messages/RecordImpl.h"

#include <chrono>

namespace drevant {

namespace {

constexpr std::uint32_t kRecordWaitMs = 1000;
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;
// Radio base and remote records, and the TDMA position report.
constexpr std::uint16_t kRadioClassFirst = 300;
constexpr std::uint16_t kRadioClassLast = 305;
constexpr std::uint16_t kTdmaPositionReportClass = 1100;

#pragma pack(push, 1)
struct SStopLoggingRaw {
    std::uint8_t bytes[8];
};
#pragma pack(pop)

class COrbelStopLoggingMsg final : public CRecordImpl<COrbelStopLoggingMsg, CMessage, SStopLoggingRaw, 390> {
public:
    std::string FormatDebugData() const override { return "COrbelStopLoggingMsg"; }
};

}  // namespace

MessagePtr MakeStopLoggingRecord()
{
    return MakeMessage<COrbelStopLoggingMsg>();
}

// A capacity of 0 becomes 1. The queue's size is computed from m_capacity, which must therefore
// stay declared before m_records.
CQueueEntry::CQueueEntry(std::string originator, std::uint32_t capacity, const COleDateTime& now)
    : m_originator(std::move(originator)),
      m_capacity(capacity == 0 ? 1 : capacity),
      m_records(kRecordWaitMs, m_capacity + 1),
      m_lastFlush(now)
{
}

std::uint32_t CQueueEntry::CapacityFor(const CMessage& firstRecord)
{
    const std::uint16_t classId = firstRecord.GetThisMessageType();
    const bool radio = (classId >= kRadioClassFirst && classId <= kRadioClassLast) ||
                       classId == kTdmaPositionReportClass;
    return radio ? kRadioCapacity : kOtherCapacity;
}

eQueueResult CQueueEntry::Queue(CMessage*& record)
{
    // Tested against the capacity, not the queue's own limit, which is one higher to keep a place
    // for the stop record.
    if (m_records.GetCount() >= m_capacity)
        return eQueueFull;
    if (m_records.Queue(record) == eQueueFull)
        return eQueueFull;
    // With a capacity of 12 the mark is 9.6, so 9 waiting records give eQueued and 10 give
    // eQueuedNearlyFull.
    return m_records.GetCount() >= kNearlyFullShare * m_capacity ? eQueuedNearlyFull : eQueued;
}

bool CQueueEntry::QueueStopRecord()
{
    CMessage* stop = MakeStopLoggingRecord().release();
    if (stop == nullptr)
        return false;
    // Goes past the capacity test in Queue to use the reserved place. A refused record still
    // belongs to this method, which deletes it.
    if (m_records.Queue(stop) == eQueueFull) {
        delete stop;
        return false;
    }
    return true;
}

COleDateTime CQueueEntry::GetLastFlushTime() const
{
    std::lock_guard lock(m_lock);
    return m_lastFlush;
}

bool CQueueEntry::NotifyObjectPtrInTransit(const COleDateTime& now)
{
    std::lock_guard lock(m_lock);
    // Test and set happen under one lock, so two callers cannot both hand over the entry. A caller
    // that may cancel must read GetLastFlushTime first, because the stamp is overwritten here.
    if (m_inTransit)
        return false;
    m_inTransit = true;
    m_lastFlush = now;
    return true;
}

bool CQueueEntry::NotifyQueueFlushFinished()
{
    std::lock_guard lock(m_lock);
    if (!m_inTransit)
        return false;
    m_inTransit = false;
    m_finished.notify_all();
    return true;
}

void CQueueEntry::CancelTransit(const COleDateTime& lastFlush)
{
    std::lock_guard lock(m_lock);
    m_inTransit = false;
    m_lastFlush = lastFlush;
    // Waiters are woken here too, as no batch is left to wait for.
    m_finished.notify_all();
}

bool CQueueEntry::IsQueueBeingFlushed() const
{
    std::lock_guard lock(m_lock);
    return m_inTransit;
}

std::uint32_t CQueueEntry::WaitForFlushingToFinish(std::uint32_t limitMs)
{
    std::unique_lock lock(m_lock);
    if (limitMs == kNoLimit) {
        // The predicate returns at once if nothing is in transit and guards against spurious
        // wake-ups.
        m_finished.wait(lock, [this] { return !m_inTransit; });
        return kWaitTimeout;
    }
    return m_finished.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return !m_inTransit; })
               ? kWaitTimeout
               : kWaitObject0;
}

}  // namespace drevant

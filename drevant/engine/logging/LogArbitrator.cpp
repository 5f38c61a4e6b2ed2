/*
 * Gathers wrapped records from many originators into one batch per originator and hands full, aged
 * or requested batches to the radio log thread. The thread's loop takes a record from the incoming
 * queue, offers a copy for display and stores the message in its originator's entry; proposing an
 * entry puts a handle to it on the entry queue. A flush called from another thread waits until the
 * loop has collected what was queued, then polls the entries under the recursive lock. Shut-down
 * happens in the loop's own tail, which drains the queue and flushes the entries before it ends
 * the radio thread.
 */
#include "drevant/engine/logging/LogArbitrator.h"

#include "shared/log/Log.h"

#include <algorithm>
#include <thread>

namespace drevant {

namespace {

constexpr std::chrono::milliseconds kRetryInterval {10};
constexpr std::chrono::milliseconds kIdleLimit {60000};

}  // namespace

CLogArbitratorThread::CLogArbitratorThread(RealTimeQueue* realTime, std::uint32_t timerPeriodMs, UtcClock utcNow)
    : m_realTime(realTime), m_radio(&m_entryQueue, realTime), m_flushTimer(timerPeriodMs), m_now(std::move(utcNow))
{
    m_flushTimer.StartTimer();
}

CLogArbitratorThread::~CLogArbitratorThread()
{
    // The thread must have ended before the members go, because Go() uses the queues, the entries
    // and the radio thread up to its last line.
    TerminateThread();
    Join();
}

void CLogArbitratorThread::TerminateThread()
{
    CUserThread::TerminateThread();
    m_incoming.GetNotEmptyEvent().Set();  // ends the wait for a record at once
    std::lock_guard lock(m_collectedLock);
    m_collectedChanged.notify_all();      // and a flush's wait for the incoming queue
}

void CLogArbitratorThread::Go()
{
    m_radio.ResumeThread();
    m_radio.WaitForThreadToStart();
    platform::Event& tick = decltype(m_flushTimer)::GetTickEvent();
    while (!IsTerminating()) {
        std::unique_ptr<CTraceableMessage> wrapped = m_incoming.DeQueue();
        // A zero wait only polls the tick, so the loop's pause is the one in DeQueue. A record
        // already taken stays uncounted during this flush, so an outside flush keeps waiting for
        // it.
        if (tick.Wait(std::chrono::milliseconds(0)) == platform::WaitResult::Signalled)
            FlushTimeExpiredQueues();
        if (wrapped) {
            Arbitrate(std::move(wrapped));
            // Counted once Arbitrate is done with the record, even when the wrapper held no
            // message or the record was lost; a skipped count would stay behind the queue's total
            // and make later flushes time out.
            NoteCollected();
        }
    }
    m_flushTimer.StopTimer();
    // What is still queued is collected and written, not dropped.
    while (!m_incoming.IsEmpty())
        if (std::unique_ptr<CTraceableMessage> wrapped = m_incoming.DeQueue())
            Arbitrate(std::move(wrapped));
    // The radio thread is still running here, which the drain above and this flush both need:
    // QueueMessage gives up once that thread is terminating.
    FlushEntries(AllEntries(), kFlushLimit);
    {
        std::lock_guard lock(m_lock);
        if (!m_radio.WaitUntilIdle(kIdleLimit))
            CLog::AddToLog(CLog::Warning, "CLogArbitratorThread::Go() Radio log thread still busy at shut-down");
        m_radio.TerminateThread();
    }
    if (m_radio.WaitForThreadToEnd(kRadioEndLimit) != kWaitObject0)
        CLog::AddToLog(CLog::Warning, "CLogArbitratorThread::Go() Radio log thread did not end");
}

void CLogArbitratorThread::NoteCollected()
{
    std::lock_guard lock(m_collectedLock);
    ++m_collected;
    m_collectedChanged.notify_all();
}

bool CLogArbitratorThread::WaitUntilIncomingCollected(std::chrono::steady_clock::time_point deadline)
{
    // The one consumer takes records in order: once it has collected as many
    // as were ever queued by now, every record queued before this call is in.
    const std::uint64_t queued = m_incoming.GetQueuedTotal();
    std::unique_lock lock(m_collectedLock);
    // The wait also ends on termination, so the count is tested again: with 7 queued and 5
    // collected at shut-down the answer is false.
    return m_collectedChanged.wait_until(lock, deadline, [&] { return m_collected >= queued || IsTerminating(); }) &&
           m_collected >= queued;
}

void CLogArbitratorThread::Arbitrate(std::unique_ptr<CTraceableMessage> wrapped)
{
    if (wrapped->PeekMessage() == nullptr)
        return;
    if (m_realTime != nullptr) {
        CTraceableMessage* copy = wrapped->Clone().release();
        if (m_realTime->Queue(copy) == eQueueFull) {
            CLog::AddToLog(CLog::Warning, "CLogArbitratorThread::Go() Real-time queue full; a record of %s is "
                           "logged but not shown", wrapped->GetOriginator().c_str());
            delete copy;
        }
    }
    CMessage* record = wrapped->ExtractMessage().release();
    if (!QueueMessage(wrapped->GetOriginator(), record)) {
        CLog::AddToLog(CLog::Error, "CLogArbitratorThread::Go() A record of %s lost: logging ended",
                       wrapped->GetOriginator().c_str());
        MessageDeleter {}(record);
    }
}

bool CLogArbitratorThread::QueueMessage(const std::string& originator, CMessage*& record)
{
    bool warned = false;
    for (;;) {
        {
            // Taken anew for each attempt and released before the sleep, so a flush or a halt can
            // get in between. The entry is looked up again because it may have been written and
            // erased from the map meanwhile.
            std::lock_guard lock(m_lock);
            const std::shared_ptr<CQueueEntry> entry = EntryFor(originator, *record);
            const eQueueResult result = entry->Queue(record);
            if (result == eQueued)
                return true;
            if (result == eQueuedNearlyFull) {
                ProposeQueueFlush(*entry);
                return true;
            }
            if (result != eQueueFull) {
                CLog::AddToLog(CLog::Error, "CLogArbitratorThread::Go() Invalid return from QueueMessage=%d",
                               static_cast<int>(result));
                return false;
            }
            if (!warned) {
                CLog::AddToLog(CLog::Warning, "CLogArbitratorThread::Go() Queue is full; %s held back until its "
                               "batch is written", originator.c_str());
                warned = true;
            }
            ProposeQueueFlush(*entry);
        }
        if (m_radio.IsTerminating())
            return false;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

std::shared_ptr<CQueueEntry> CLogArbitratorThread::EntryFor(const std::string& originator, const CMessage& first)
{
    std::shared_ptr<CQueueEntry>& entry = m_entries[originator];
    if (!entry)
        entry = std::make_shared<CQueueEntry>(originator, CQueueEntry::CapacityFor(first), m_now());
    return entry;
}

bool CLogArbitratorThread::ProposeQueueFlush(CQueueEntry& entry)
{
    std::lock_guard lock(m_lock);
    if (m_halted || entry.IsQueueBeingFlushed() || entry.IsQueueEmpty())
        return false;
    // Kept so that a refused hand-over can put the old time back; with the new time the entry
    // would seem freshly flushed and the timed flush would pass it over.
    const COleDateTime lastFlush = entry.GetLastFlushTime();
    if (!entry.NotifyObjectPtrInTransit(m_now()))
        return false;
    // The handle is made from the map's shared pointer, so the entry outlives an erase from the
    // map. The entry must be in the map here, since at() throws for an unknown identifier.
    auto* handle = new QueueEntryHandle {m_entries.at(entry.GetIdentifier())};
    if (m_entryQueue.Queue(handle) == eQueueFull) {
        // Stays collecting: proposed again with its next record or flush.
        delete handle;
        entry.CancelTransit(lastFlush);
        CLog::AddToLog(CLog::Warning, "CLogArbitratorThread Entry queue full; batch of %s kept collecting",
                       entry.GetIdentifier().c_str());
        return false;
    }
    if (!entry.QueueStopRecord())
        CLog::AddToLog(CLog::Error, "CLogArbitratorThread Batch of %s has no end record",
                       entry.GetIdentifier().c_str());
    return true;
}

void CLogArbitratorThread::FlushTimeExpiredQueues()
{
    std::lock_guard lock(m_lock);
    // m_dt counts days: 1800 / (24 * 60) gives 1.25, so entries last flushed more than 30 hours
    // ago are picked.
    const COleDateTime oldest(m_now().m_dt - kTimedFlushAgeDays);
    Entries expired;
    for (const auto& [originator, entry] : m_entries)
        if (entry->GetLastFlushTime() < oldest)
            expired.push_back(entry);
    if (!expired.empty())
        FlushEntries(expired, kFlushLimit);
}

// Polls until the batch of every given entry is written. An entry found in flight is waited for
// and then proposed itself, because its newer records are not in that batch. The lock is held
// throughout, so no record joins an entry meanwhile. Hand-overs come before the deadline test, so
// even a limit of 0 gets one round of them.
bool CLogArbitratorThread::FlushEntries(const Entries& entries, std::chrono::milliseconds limit)
{
    std::lock_guard lock(m_lock);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<bool> handedOver(entries.size(), false);
    for (;;) {
        CQueueEntry* inTransit = nullptr;
        bool waiting = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            CQueueEntry& entry = *entries[i];
            if (entry.IsQueueBeingFlushed()) {
                inTransit = &entry;
                waiting = true;
            } else if (!handedOver[i]) {
                // An earlier batch in flight is waited for; then this one goes.
                handedOver[i] = entry.IsQueueEmpty() || ProposeQueueFlush(entry);
                waiting = waiting || !handedOver[i] || entry.IsQueueBeingFlushed();
            }
        }
        if (!waiting)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            CLog::AddToLog(CLog::Warning, "CLogArbitratorThread Flush not written within %lld ms",
                           static_cast<long long>(limit.count()));
            return false;
        }
        if (inTransit != nullptr)
            inTransit->WaitForFlushingToFinish(static_cast<std::uint32_t>(kRetryInterval.count()));
        else
            std::this_thread::sleep_for(kRetryInterval);
    }
}

CLogArbitratorThread::Entries CLogArbitratorThread::EntriesNamed(const std::vector<std::string>& originators)
{
    std::lock_guard lock(m_lock);
    Entries named;
    for (const std::string& originator : originators)
        if (auto found = m_entries.find(originator); found != m_entries.end())
            named.push_back(found->second);
    return named;
}

CLogArbitratorThread::Entries CLogArbitratorThread::AllEntries()
{
    std::lock_guard lock(m_lock);
    Entries all;
    for (const auto& [originator, entry] : m_entries)
        all.push_back(entry);
    return all;
}

bool CLogArbitratorThread::FlushSingleQueue(const std::string& originator, std::chrono::milliseconds limit)
{
    return FlushQueues({originator}, limit);
}

bool CLogArbitratorThread::FlushQueues(const std::vector<std::string>& originators, std::chrono::milliseconds limit)
{
    return FlushCollected([&] { return EntriesNamed(originators); }, limit);
}

bool CLogArbitratorThread::FlushAllQueues(std::chrono::milliseconds limit)
{
    return FlushCollected([&] { return AllEntries(); }, limit);
}

bool CLogArbitratorThread::FlushCollected(const std::function<Entries()>& entries, std::chrono::milliseconds limit)
{
    if (IsTerminating())
        return false;  // shut-down writes every batch itself
    const auto start = std::chrono::steady_clock::now();
    // Waited for without the lock: collecting a record takes it.
    if (!WaitUntilIncomingCollected(start + limit)) {
        CLog::AddToLog(CLog::Warning, "CLogArbitratorThread Flush: incoming records not collected within %lld ms",
                       static_cast<long long>(limit.count()));
        return false;
    }
    using std::chrono::milliseconds;
    // What collecting used up comes off the limit: 5000 ms of 120000 leaves 115000. A negative
    // rest becomes 0.
    const auto left = std::chrono::duration_cast<milliseconds>(start + limit - std::chrono::steady_clock::now());
    std::lock_guard lock(m_lock);
    return FlushEntries(entries(), std::max(left, milliseconds(0)));
}

void CLogArbitratorThread::DespatcherFlushSingleQueue(void* object, const std::string& originator)
{
    // The pointer must have been made from a CLogArbitratorThread pointer, since a cast from void*
    // does not adjust between base and derived. The flush result is dropped, so a time-out shows
    // only in the log.
    if (object != nullptr)
        static_cast<CLogArbitratorThread*>(object)->FlushSingleQueue(originator);
}

void CLogArbitratorThread::VehicleCollectionAboutToChange()
{
    FlushAllQueues();
    // FlushAllQueues returns at once when the thread is terminating, so the entries are left alone
    // for shut-down, which still has to write them.
    if (IsTerminating())
        return;
    std::lock_guard lock(m_lock);
    // An entry still holding records (they came after the flush) is kept.
    std::erase_if(m_entries, [](const auto& item) {
        return !item.second->IsQueueBeingFlushed() && item.second->IsQueueEmpty();
    });
}

void CLogArbitratorThread::HaltAllLogging()
{
    m_lock.lock();
    // The mutex is recursive, so a second call on the halting thread gets this far; it gives back
    // only its own hold and the first one stays.
    if (m_halted) {
        m_lock.unlock();
        return;
    }
    m_halted = true;  // the lock stays held until ResumeAllLogging
    if (!m_radio.WaitUntilIdle(kIdleLimit))
        CLog::AddToLog(CLog::Warning, "CLogArbitratorThread::HaltAllLogging() Radio log thread still busy");
}

void CLogArbitratorThread::ResumeAllLogging()
{
    // From another thread this blocks, since the halting thread owns the mutex. On the halting
    // thread the guard raises the hold count from 1 to 2, the unlock below takes it to 1 and the
    // guard's end to 0.
    std::lock_guard lock(m_lock);
    if (!m_halted)
        return;
    m_halted = false;
    m_lock.unlock();  // the hold taken by HaltAllLogging
}

}  // namespace drevant

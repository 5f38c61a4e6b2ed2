/*
 * Feeds downloaded records to the unit's log queue and copies a sample of them to the real-time
 * queue. Process runs once per record between Start and Stop: it shows the record, remembers it if
 * it is the newest dated fix, samples it by the notification's running count and gives it to
 * logging last. m_latestFixTime doubles as a flag: the safe past date means that no fix is waiting
 * to be shown.
 */
#include "drevant/engine/downloads/DownloadedRecordSink.h"

#include "comms/messages/PositionedMessage.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/logging/QueueEntry.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <thread>

namespace drevant {

namespace {

constexpr std::int32_t kRealTimeEvery = 50;  // records between real-time copies
constexpr std::int32_t kRefreshEvery = 5;    // records between window refreshes

}  // namespace

CDownloadedRecordSink::CDownloadedRecordSink(const UnitLogDownloadContext& context)
    : m_context(context), m_latestFixTime(CClock::GetSafeDateInPast())
{
}

CDownloadedRecordSink::~CDownloadedRecordSink()
{
    Stop();
}

void CDownloadedRecordSink::Start()
{
    if (m_context.logThread != nullptr) {
        m_context.logThread->StartLogging(m_context.unitId, false);
        m_started = true;
    }
}

void CDownloadedRecordSink::Stop()
{
    if (!m_started)
        return;
    // Cleared first, so the destructor's Stop does nothing after an explicit one.
    m_started = false;
    // The stop record takes the same queue as the data and so stands behind the records already in
    // it; it has to be queued before the wait.
    QueueForLogging(MakeStopLoggingRecord());
    m_context.logThread->WaitForLoggingToStop();
}

void CDownloadedRecordSink::Process(MessagePtr record)
{
    if (!record)
        return;
    if (m_context.showRecord)
        m_context.showRecord(*record);
    KeepLatestFix(*record);
    // The count is read before this record is added to it. Counting from 0, the 1st, 51st and
    // 101st records are candidates for real time, and the 1st, 6th and 11th refresh the windows. A
    // candidate that is not a CGPSFix is not copied.
    const std::int32_t count = m_context.notification->GetReceivedGoodMsgCount();
    if (count % kRealTimeEvery == 0 && dynamic_cast<const CGPSFix*>(record.get()) != nullptr) {
        // This record is about to be shown, so nothing is left for SendLatestFix until a further
        // fix arrives.
        m_latestFixTime = CClock::GetSafeDateInPast();
        QueueForRealTime(*record);
    }
    if (count % kRefreshEvery == 0 && m_context.refreshWindows)
        m_context.refreshWindows();
    m_context.notification->IncrementGoodMsgCount();
    // Must stay last: the move empties record, which the steps above still read.
    QueueForLogging(std::move(record));
}

void CDownloadedRecordSink::SendLatestFix()
{
    if (m_latestFixTime == CClock::GetSafeDateInPast())
        return;
    m_latestFixTime = CClock::GetSafeDateInPast();
    QueueForRealTime(m_latestFix);
}

void CDownloadedRecordSink::KeepLatestFix(const CMessage& record)
{
    const auto* fix = dynamic_cast<const CGPSFix*>(&record);
    if (fix == nullptr)
        return;
    const COleDateTime time = fix->GetFixTimeStamp();
    if (time.GetStatus() != COleDateTime::valid || time <= m_latestFixTime)
        return;
    if (m_latestFix.AssignFromPositionedRecord(record))
        m_latestFixTime = time;
}

void CDownloadedRecordSink::QueueForRealTime(const CMessage& record)
{
    if (m_context.realTime == nullptr)
        return;
    auto* copy = new CTraceableMessage(&record, m_context.unitId);
    if (m_context.realTime->Queue(copy) == eQueueFull) {
        CLog::AddToLog(CLog::Warning, "CDownloadedRecordSink: real-time queue full; a record of %s is logged but "
                       "not shown", m_context.unitId.c_str());
        delete copy;
    }
}

void CDownloadedRecordSink::QueueForLogging(MessagePtr record)
{
    MessageQueue* queue = m_context.logThread != nullptr ? m_context.logThread->GetMessageSource() : nullptr;
    if (queue == nullptr)
        return;
    // The queue owns the item only once it accepts it, so the same pointer can be offered again
    // after each refusal.
    CMessage* item = record.release();
    const auto deadline = std::chrono::steady_clock::now() + kLogQueueWait;
    while (queue->Queue(item) == eQueueFull) {
        if (std::chrono::steady_clock::now() > deadline) {
            CLog::AddToLog(CLog::Error, "CDownloadedRecordSink: the log thread took no record of %s for %lld ms; "
                           "a downloaded record is lost", m_context.unitId.c_str(),
                           static_cast<long long>(kLogQueueWait.count()));
            // Takes the refused item back so that it is freed on return.
            MessagePtr lost(item);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace drevant

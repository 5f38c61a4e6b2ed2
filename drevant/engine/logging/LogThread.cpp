/*
 * Runs logging periods: the owner's calls signal through events and counters, and the log thread
 * does the file work in answer. Go waits for a request, lets recovery finish old files, opens the
 * active file and runs PerformLogging, which moves records from the source queue through the
 * virtual LogMessage into a memory batch and from there to the file. The unsequenced variant
 * supplies those steps, tracks the time span for the map and commits the file at the end. Flushes
 * are served by the same thread, between records.
 */
#include "drevant/engine/logging/LogThread.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/StoreFiles.h"

#include <array>
#include <filesystem>

namespace drevant {

namespace {

constexpr std::chrono::milliseconds kRequestPoll {1000};
constexpr std::uint16_t kStopLoggingClass = 390;

}  // namespace

// A cache size of 0 becomes 1, because PerformLogging's inner loop would otherwise take no record
// and never see a stop.
CRTLogThread::CRTLogThread(MessageQueue* source, RealTimeQueue* realTime, std::uint32_t cacheSize)
    : m_realTime(realTime), m_source(source), m_cacheSize(cacheSize == 0 ? 1 : cacheSize)
{
}

CRTLogThread::~CRTLogThread()
{
    TerminateThread();
    Join();
}

void CRTLogThread::TerminateThread()
{
    CUserThread::TerminateThread();
    m_flushWake.Set();
}

void CRTLogThread::StartLogging(const std::string& unitId, bool reducedLogging)
{
    LogFileNames names = MakeFileNames(unitId);
    if (names.active.empty()) {
        CLog::AddToLog(CLog::Error, "CRTLogThread::StartLogging() Unit id '%s' cannot name a log file",
                       unitId.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(NOrbelDatabase::GetHoldingAreaFilePath(unitId), error);
    // The log thread reads the names while a period runs, so they are set before the request is
    // signalled, and the previous period must have ended before this method is called.
    m_names = std::move(names);
    m_reducedLogging = reducedLogging;
    // EndPeriodNotTakenUp tests the request and sets both events under the same lock. Otherwise it
    // could find no request, then set the events just after they were reset here, and waiters
    // would take the new period as over.
    std::lock_guard lock(m_periodLock);
    m_queueEmpty.Reset();  // until the period found the queue empty
    m_periodIdle.Reset();
    m_loggingRequest.Set();
}

bool CRTLogThread::WaitForLoggingToStop()
{
    const auto deadline = std::chrono::steady_clock::now() + kStopWaitLimit;
    while (!IsTerminating() && (IsLoggingRequested() || !m_periodIdle.IsSet())) {
        if (std::chrono::steady_clock::now() >= deadline) {
            CLog::AddToLog(CLog::Warning, "CRTLogThread::WaitForLoggingToStop() %s still logging after %lld ms",
                           m_names.unitId.c_str(), static_cast<long long>(kStopWaitLimit.count()));
            return false;
        }
        m_periodIdle.Wait(std::chrono::milliseconds(100));
    }
    return true;
}

void CRTLogThread::EndPeriodNotTakenUp()
{
    std::lock_guard lock(m_periodLock);
    if (IsLoggingRequested())
        return;
    m_queueEmpty.Set();
    m_periodIdle.Set();
}

void CRTLogThread::WaitForEmptyMessageQueue()
{
    while (!IsTerminating() && m_queueEmpty.Wait(kRequestPoll) != platform::WaitResult::Signalled) {
    }
}

void CRTLogThread::SetMessageCacheSize(std::uint32_t records)
{
    std::lock_guard lock(m_cacheSizeLock);
    m_cacheSize = records == 0 ? 1 : records;
}

std::uint32_t CRTLogThread::GetMessageCacheSize() const
{
    std::lock_guard lock(m_cacheSizeLock);
    return m_cacheSize;
}

bool CRTLogThread::ChangeMessageSource(MessageQueue* source)
{
    if (source == nullptr || IsLoggingRequested())
        return false;
    m_source.store(source);
    return true;
}

bool CRTLogThread::FlushToDisk(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_flushLock);
    const std::uint64_t ticket = ++m_flushRequested;
    lock.unlock();
    m_flushWake.Set();
    if (MessageQueue* source = m_source.load())
        source->GetNotEmptyEvent().Set();  // ends a wait for a record at once
    lock.lock();
    if (!m_flushed.wait_for(lock, limit, [&] { return m_flushDone >= ticket; })) {
        CLog::AddToLog(CLog::Warning, "CRTLogThread::FlushToDisk() %s not written within %lld ms",
                       m_names.unitId.c_str(), static_cast<long long>(limit.count()));
        return false;
    }
    return !m_flushFailed;
}

void CRTLogThread::ServeFlushRequests(bool periodRunning)
{
    {
        std::lock_guard lock(m_flushLock);
        if (m_flushDone == m_flushRequested)
            return;
    }
    MessageQueue* source = m_source.load();
    if (source != nullptr && !source->IsEmpty())
        return;  // served once the records queued before the request are taken
    bool ok = true;
    if (periodRunning) {
        std::lock_guard write(m_cacheWriteLock);
        ok = WriteBatchAndSync();
    } else if (IsLoggingRequested()) {
        return;  // a period is about to take the records
    }
    std::lock_guard lock(m_flushLock);
    m_flushFailed = !ok;
    m_flushDone = m_flushRequested;
    m_flushed.notify_all();
}

bool CRTLogThread::WriteBatchAndSync()
{
    // The order matters: the map describes records already in the file, and the sync must cover
    // both. The first failure ends the chain and is reported as a failed flush.
    return WriteCache() && FinaliseActiveFile() && logdb::SyncFile(m_file);
}

std::uint32_t CRTLogThread::WaitForLoggingRequest()
{
    // Only the request, at index 0, counts as success. A stop or a flush wakes the wait early but
    // is reported as a time-out, so Go can serve the flush without opening a file.
    std::array<platform::Event*, 3> events {&m_loggingRequest, &StopEvent(), &m_flushWake};
    const auto which = platform::WaitForAny(events, kRequestPoll);
    return which && *which == 0 ? kWaitObject0 : kWaitTimeout;
}

void CRTLogThread::Go()
{
    SetStartEvent();
    while (!IsTerminating()) {
        if (WaitForLoggingRequest() != kWaitObject0 || !IsLoggingRequested()) {
            EndPeriodNotTakenUp();
            ServeFlushRequests(false);
            continue;
        }
        // What a crash left of this unit is finished before the period starts.
        RecoverHoldingArea(m_names, BacksUpWeeklyFiles());
        m_update = DoesLastLogRequireUpdate();
        if (OpenActiveFile(m_update)) {
            PerformLogging();
        } else {
            CLog::AddToLog(CLog::Error, "CRTLogThread::Go() Cannot open active file %s", m_names.active.c_str());
            // Without this the request would still be set: the loop would try the same file again
            // at once, and an owner in WaitForLoggingToStop would not be released.
            StopLogging();
        }
        m_periodIdle.Set();
        ServeFlushRequests(false);
    }
    m_periodIdle.Set();
}

bool CRTLogThread::OpenActiveFile(bool keepContent)
{
    using platform::ExclusiveFile;
    if (!NOrbelGlobals::OpenExclusiveWithWait(m_file, m_names.active, ExclusiveFile::Access::ReadWrite,
                                              keepContent ? ExclusiveFile::Disposition::OpenOrCreate
                                                          : ExclusiveFile::Disposition::CreateAlways))
        return false;
    m_fileEnd = m_file.Size().value_or(0);
    return true;
}

bool CRTLogThread::CreateEmptyActiveFile()
{
    platform::ExclusiveFile file;
    return NOrbelGlobals::OpenExclusiveWithWait(file, m_names.active, platform::ExclusiveFile::Access::ReadWrite,
                                                platform::ExclusiveFile::Disposition::CreateAlways) &&
           file.Close();
}

void CRTLogThread::PerformLogging()
{
    m_recordCount = 0;
    m_missingFixes = false;
    m_loggingStarted.Set();
    // Read once, so a size set during the period takes effect with the next one. For 100 records
    // the batch reserves 100 * 395 = 39500 bytes.
    const std::uint32_t cacheSize = GetMessageCacheSize();
    m_batch.clear();
    m_batch.reserve(static_cast<std::size_t>(cacheSize) * kLargestStoredRecord);

    if (!InitialiseActiveFile()) {
        CLog::AddToLog(CLog::Error, "CRTLogThread::PerformLogging() Cannot initialise %s", m_names.active.c_str());
        StopLogging();
    }
    bool stop = !IsLoggingRequested();
    while (!stop) {
        // Only real records count towards the batch, so when the queue runs dry the loop keeps
        // waiting and a part-filled batch stays in memory until a flush or the stop.
        for (std::uint32_t taken = 0; taken < cacheSize && !stop;) {
            MessageQueue* source = m_source.load();
            std::unique_ptr<CMessage> record = source != nullptr ? source->DeQueue() : nullptr;
            if (record) {
                m_queueEmpty.Reset();
                LogMessage(MessagePtr(record.release()));
                ++taken;
            } else {
                m_queueEmpty.Set();
            }
            ServeFlushRequests(true);
            // Tested after every attempt to take a record, so records still queued when the
            // request is withdrawn are not taken; calling WaitForEmptyMessageQueue before
            // StopLogging lets them in.
            if (!IsLoggingRequested() || IsTerminating()) {
                m_queueEmpty.Set();
                stop = true;
            }
        }
        std::lock_guard write(m_cacheWriteLock);
        if (!WriteCache())
            CLog::AddToLog(CLog::Error, "CRTLogThread::PerformLogging() Cannot write to %s", m_names.active.c_str());
    }
    FinaliseActiveFile();
    ArchiveActiveFile();
    m_file.Close();
    if (m_recordCount <= 0 && !m_reducedLogging)
        m_missingFixes = true;
}

void CRTLogThread::AppendToBatch(const CMessage& record)
{
    m_batch += logdb::StoredBytes(record);
}

void CRTLogThread::ProcessInRealTime(const CMessage& record)
{
    if (m_realTime == nullptr || dynamic_cast<const CGsmDownloadCannedMessage*>(&record) == nullptr)
        return;
    auto* copy = new CTraceableMessage(&record, m_names.unitId);
    if (m_realTime->Queue(copy) == eQueueFull) {
        CLog::AddToLog(CLog::Warning, "CRTLogThread::ProcessInRealTime() Real-time queue full; %s's driver message "
                       "is logged but not shown", m_names.unitId.c_str());
        delete copy;
    }
}

// ---- records without sequence numbers ----

CUnsequencedLogThread::~CUnsequencedLogThread()
{
    // The thread has to end here: by the time the base destructor runs, the overrides and the map
    // that Go() relies on are gone.
    TerminateThread();
    Join();
}

void CUnsequencedLogThread::LogMessage(MessagePtr record)
{
    // An end record stops the period without being stored or counted; PerformLogging sees the
    // withdrawn request right after it.
    if (record->GetThisMessageType() == kStopLoggingClass) {
        StopLogging();
        return;
    }
    const COleDateTime time = record->GetTimeStamp();
    // A record with an invalid time is still stored but leaves the span alone. With times 10:05,
    // 10:02 and 10:09 the span becomes 10:02 to 10:09.
    if (time.GetStatus() == COleDateTime::valid) {
        m_earliest = std::min(m_earliest, time);
        m_latest = std::max(m_latest, time);
    }
    ++m_recordCount;
    AppendToBatch(*record);
}

bool CUnsequencedLogThread::WriteCache()
{
    if (m_batch.empty())
        return true;
    // On failure the batch and m_fileEnd stay as they are, so the next attempt writes the same
    // records at the same place, over anything partly written.
    if (!logdb::WriteAt(m_file, m_fileEnd, m_batch))
        return false;
    m_fileEnd += m_batch.size();
    m_batch.clear();
    return true;
}

bool CUnsequencedLogThread::InitialiseActiveFile()
{
    // The span starts inside out, so the first valid time becomes both earliest and latest.
    m_earliest = CClock::GetSafeDateInFuture();
    m_latest = CClock::GetSafeDateInPast();
    m_map.SetToDefault();
    m_fileEnd = kRecordsOffset;
    return FinaliseActiveFile();
}

bool CUnsequencedLogThread::FinaliseActiveFile()
{
    const CSeqNumber zero(0, eSeqNumberRadix0);
    m_map.SetSequencingRadix(eSeqNumberRadix0);
    m_map.UpdateMap(m_earliest, m_latest, zero, zero);
    return WriteMapAtStart(m_file, m_map);
}

void CUnsequencedLogThread::ArchiveActiveFile()
{
    std::lock_guard write(m_cacheWriteLock);
    const bool holdsRecords = m_fileEnd > kStoredMapSize;
    // CommitAndMerge works on a closed file, and CreateEmptyActiveFile opens the same name
    // exclusively, so this handle has to go first.
    m_file.Close();
    if (holdsRecords)
        CommitAndMerge(m_names, BacksUpWeeklyFiles());
    CreateEmptyActiveFile();
}

}  // namespace drevant

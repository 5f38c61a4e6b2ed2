// The log threads: each writes the records of one unit at a time into the
// unit's active log file and, when the delivery ends, hands the file to the
// log database (committed, then merged into the weekly files).
//
// A period runs from StartLogging to StopLogging (or an end record); one
// stopped before the thread took it up ends without a file. Records
// come from the message source queue and are encoded into a batch buffer of
// the cache size; the batch is written when full, when the period stops and
// whenever the owner asks for a flush. A flush also rewrites the map and
// syncs the file, so once FlushToDisk has answered true every record taken
// before it is on the disk and may be acknowledged to the unit.
//
// Invariants:
// - Only the log thread touches the file and the batch; the owner reaches
//   it through the events, the source queue and FlushToDisk.
// - The cache-write lock keeps a batch write and the archiving of the file
//   apart.
// - An active file left with records by a crash is recovered (map rebuilt,
//   committed and merged) before a new period empties it.
#pragma once

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/Message.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/logging/ActiveLogFile.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/threads/UserThread.h"
#include "platform/files/ExclusiveFile.h"
#include "platform/threads/Event.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace drevant {

using MessageQueue = TSafeQueue<CMessage>;
using RealTimeQueue = TSafeQueue<CTraceableMessage>;

class CRTLogThread : public CUserThread {
public:
    // The largest stored record: the batch buffer holds this many bytes per
    // record of the cache size.
    static constexpr std::uint32_t kLargestStoredRecord = 395;
    // How long the owner waits for a stopped period to end.
    static constexpr std::chrono::milliseconds kStopWaitLimit {30000};

    CRTLogThread(MessageQueue* source, RealTimeQueue* realTime, std::uint32_t cacheSize);
    ~CRTLogThread() override;

    virtual void StartLogging(const std::string& unitId, bool reducedLogging);
    void StopLogging() { m_loggingRequest.Reset(); }
    bool IsLoggingRequested() const { return m_loggingRequest.IsSet(); }
    // Waits until the period ended (records written, file handed over);
    // false, with a warning, when kStopWaitLimit passed first.
    virtual bool WaitForLoggingToStop();
    // Waits until the period took every queued record (or ended).
    void WaitForEmptyMessageQueue();

    void SetMessageCacheSize(std::uint32_t records);
    std::uint32_t GetMessageCacheSize() const;
    bool ChangeMessageSource(MessageQueue* source);
    MessageQueue* GetMessageSource() const { return m_source.load(); }

    void ResetMissingFixes() { m_missingFixes = false; }
    bool ReportMissingFixes() const { return m_missingFixes.load(); }

    // Waits until every record queued before the call is in the file (batch
    // written, map rewritten, file synced) or no period holds any; false when
    // the limit passed first or the write failed.
    bool FlushToDisk(std::chrono::milliseconds limit);

    void TerminateThread() override;

protected:
    void Go() override;

    // 0 when a period is requested, 258 after a wait without one.
    virtual std::uint32_t WaitForLoggingRequest();
    virtual LogFileNames MakeFileNames(const std::string& unitId) const { return MakeLogFileNames(unitId, false); }
    // Takes the record into the batch (or drops it) and frees it.
    virtual void LogMessage(MessagePtr record) = 0;
    // Writes the batch to the end of the file; false when the write failed.
    virtual bool WriteCache() = 0;
    virtual bool InitialiseActiveFile() = 0;
    // Rewrites the map at the start of the file.
    virtual bool FinaliseActiveFile() = 0;
    // Ends the period's file: commit and merge, or keep it for later.
    virtual void ArchiveActiveFile() = 0;
    virtual bool DoesLastLogRequireUpdate() = 0;
    // Backups of weekly files when this thread merges.
    virtual bool BacksUpWeeklyFiles() const { return true; }

    // Copies a driver's canned message to the real-time queue.
    void ProcessInRealTime(const CMessage& record);
    // Appends the stored record to the batch.
    void AppendToBatch(const CMessage& record);
    // Writes the batch, rewrites the map and syncs the file.
    bool WriteBatchAndSync();
    // Creates an empty active file for the next period and closes it.
    bool CreateEmptyActiveFile();
    // Opens the active file for the period: kept when updating, else empty.
    bool OpenActiveFile(bool keepContent);
    void SetCurrentSource(MessageQueue* source) { m_source.store(source); }

    LogFileNames m_names;
    bool m_update = false;
    bool m_reducedLogging = false;
    std::atomic<bool> m_missingFixes {false};
    std::int32_t m_recordCount = 0;
    std::string m_batch;  // stored records of the current batch
    platform::ExclusiveFile m_file;
    std::uint64_t m_fileEnd = 0;  // where the next batch goes
    std::recursive_mutex m_cacheWriteLock;
    platform::Event m_loggingStarted {true, false};
    platform::Event m_loggingRequest {true, false};
    RealTimeQueue* m_realTime;

private:
    void PerformLogging();
    // Takes up to one record; answers whether the batch is to end.
    bool TakeOne();
    void ServeFlushRequests(bool periodRunning);
    // Between periods: a period requested and stopped again before the
    // thread took it up is over, and its waiters are released.
    void EndPeriodNotTakenUp();

    platform::Event m_queueEmpty {true, true};
    platform::Event m_periodIdle {true, true};
    std::mutex m_periodLock;  // keeps StartLogging and EndPeriodNotTakenUp apart
    platform::Event m_flushWake {false, false};
    std::atomic<MessageQueue*> m_source;
    mutable std::mutex m_cacheSizeLock;
    std::uint32_t m_cacheSize;

    std::mutex m_flushLock;
    std::condition_variable m_flushed;
    std::uint64_t m_flushRequested = 0;
    std::uint64_t m_flushDone = 0;
    bool m_flushFailed = false;
};

// Records without usable sequence numbers: appended in arrival order; the
// map holds the period's earliest and latest record times.
class CUnsequencedLogThread : public CRTLogThread {
public:
    using CRTLogThread::CRTLogThread;
    ~CUnsequencedLogThread() override;

protected:
    void LogMessage(MessagePtr record) override;
    bool WriteCache() override;
    bool InitialiseActiveFile() override;
    bool FinaliseActiveFile() override;
    void ArchiveActiveFile() override;
    bool DoesLastLogRequireUpdate() override { return false; }

    CGsmBadMessageMap m_map;
    COleDateTime m_earliest;
    COleDateTime m_latest;
};

}  // namespace drevant

// The log thread of the radio and NMEA units and the device downloads: it
// takes one originator's batch at a time from the log arbitrator's entry
// queue, logs the batch's records up to its stop record into that unit's
// radio log files (the names with "_", so they never meet a modem download
// of the same unit), commits and merges them, and tells the batch it is
// written.
#pragma once

#include "drevant/engine/logging/LogThread.h"
#include "drevant/engine/logging/QueueEntry.h"

#include <memory>

namespace drevant {

using EntryQueue = TSafeQueue<QueueEntryHandle>;

class CRadioLogThread final : public CUnsequencedLogThread {
public:
    static constexpr std::uint32_t kCacheSize = 100;

    CRadioLogThread(EntryQueue* entries, RealTimeQueue* realTime, std::uint32_t cacheSize = kCacheSize);
    ~CRadioLogThread() override;

    void TerminateThread() override;
    // Waits until no batch is being written.
    bool WaitForLoggingToStop() override;
    bool WaitUntilIdle(std::chrono::milliseconds limit);

protected:
    std::uint32_t WaitForLoggingRequest() override;
    LogFileNames MakeFileNames(const std::string& unitId) const override { return MakeLogFileNames(unitId, true); }
    bool BacksUpWeeklyFiles() const override { return false; }
    void ArchiveActiveFile() override;

private:
    // A batch whose originator cannot name a file: its records are logged
    // as lost and the batch is finished.
    void RefuseBatch(CQueueEntry& entry);

    MessageQueue m_idleQueue {1000, 100};
    EntryQueue* m_entries;
    platform::Event m_idle {true, true};
    std::shared_ptr<CQueueEntry> m_batch;
};

}  // namespace drevant

// Where the records of a device log download go: each one to the unit's log
// thread, in arrival order and exactly once; a few copies to the real-time
// queue so the windows follow the download (the first record, every 50th
// and, at the end, the newest positioned one not shown yet).
//
// Invariants:
// - A record the log queue refuses while it is full is offered again until
//   the log thread takes it; only a log thread that stopped taking records
//   for the whole wait loses one, and that is written to the application log.
// - Real-time copies are display only: a copy the real-time queue refuses is
//   dropped with a warning, the record itself is still logged.
// - The period started by Start is ended (stop record queued, the log thread
//   waited for) by Stop or, failing that, by the destructor.
#pragma once

#include "comms/messages/FixRecords.h"
#include "drevant/engine/downloads/UnitLogDownload.h"

#include <chrono>
#include <string>

namespace drevant {

class CDownloadedRecordSink {
public:
    // How long a record waits for room in the log queue before it is given up.
    static constexpr std::chrono::milliseconds kLogQueueWait {30000};

    explicit CDownloadedRecordSink(const UnitLogDownloadContext& context);
    ~CDownloadedRecordSink();
    CDownloadedRecordSink(const CDownloadedRecordSink&) = delete;
    CDownloadedRecordSink& operator=(const CDownloadedRecordSink&) = delete;

    // Starts the unit's logging period on the log thread.
    void Start();
    // Takes one downloaded record: shown, counted, logged.
    void Process(MessagePtr record);
    // Queues the newest positioned record not yet shown for real time.
    void SendLatestFix();
    // Ends the logging period and waits until the log thread has finished it.
    void Stop();

private:
    void KeepLatestFix(const CMessage& record);
    void QueueForRealTime(const CMessage& record);
    void QueueForLogging(MessagePtr record);

    const UnitLogDownloadContext& m_context;
    CGsmRealTimeFix m_latestFix;
    COleDateTime m_latestFixTime;
    bool m_started = false;
};

}  // namespace drevant

/*
 * Logs the batches that arrive through m_entries, one at a time. WaitForLoggingRequest takes an
 * entry, makes its queue the source and starts logging; ArchiveActiveFile or RefuseBatch gives the
 * entry back. Between batches the source is m_idleQueue, and m_idle tells waiting threads that no
 * work is left.
 */
#include "drevant/engine/logging/RadioLogThread.h"

#include "shared/log/Log.h"

namespace drevant {

// The entry queue is used without a null check and must outlive the thread.
CRadioLogThread::CRadioLogThread(EntryQueue* entries, RealTimeQueue* realTime, std::uint32_t cacheSize)
    : CUnsequencedLogThread(nullptr, realTime, cacheSize), m_entries(entries)
{
    SetCurrentSource(&m_idleQueue);
}

CRadioLogThread::~CRadioLogThread()
{
    TerminateThread();
    Join();
}

void CRadioLogThread::TerminateThread()
{
    // Termination is requested before the event is set, so the woken thread finds the request.
    CUnsequencedLogThread::TerminateThread();
    m_entries->GetNotEmptyEvent().Set();  // ends the wait for a batch at once
}

bool CRadioLogThread::WaitForLoggingToStop()
{
    // Waits in slices of a second so that a termination is noticed.
    while (!IsTerminating() && m_idle.Wait(std::chrono::milliseconds(1000)) != platform::WaitResult::Signalled) {
    }
    return CRTLogThread::WaitForLoggingToStop();
}

bool CRadioLogThread::WaitUntilIdle(std::chrono::milliseconds limit)
{
    return m_idle.Wait(limit) == platform::WaitResult::Signalled;
}

std::uint32_t CRadioLogThread::WaitForLoggingRequest()
{
    std::unique_ptr<QueueEntryHandle> handle = m_entries->DeQueue();
    if (!handle || !handle->entry) {
        SetCurrentSource(&m_idleQueue);
        m_idle.Set();
        return kWaitTimeout;
    }
    m_idle.Reset();
    // Holding the entry keeps alive the queue that the source points to.
    m_batch = std::move(handle->entry);
    SetCurrentSource(m_batch->GetQueuePtr());
    StartLogging(m_batch->GetIdentifier(), false);
    if (!IsLoggingRequested()) {
        RefuseBatch(*m_batch);
        return kWaitTimeout;
    }
    return CRTLogThread::WaitForLoggingRequest();
}

void CRadioLogThread::RefuseBatch(CQueueEntry& entry)
{
    int lost = 0;
    // Takes out records up to the stop record; those behind it belong to the next batch and stay.
    while (std::unique_ptr<CMessage> record = entry.GetQueuePtr()->DeQueue()) {
        if (record->GetThisMessageType() == kStopLoggingClassId)
            break;
        ++lost;
    }
    CLog::AddToLog(CLog::Error, "CRadioLogThread: %d records of '%s' cannot be logged: the name cannot name a file",
                   lost, entry.GetIdentifier().c_str());
    // The entry reference may depend on m_batch, so its last use comes before the reset.
    entry.NotifyQueueFlushFinished();
    m_batch.reset();
    SetCurrentSource(&m_idleQueue);
}

void CRadioLogThread::ArchiveActiveFile()
{
    // The file is archived before the entry is released, so whoever waits for the flush finds it
    // finished.
    CUnsequencedLogThread::ArchiveActiveFile();
    if (m_batch) {
        m_batch->NotifyQueueFlushFinished();
        m_batch.reset();
    }
    SetCurrentSource(&m_idleQueue);
    if (m_entries->IsEmpty())
        m_idle.Set();
}

}  // namespace drevant

// The real-time reaction thread: empties the real-time queue, tells the
// windows about new positions, driver messages and SMS, and hands records
// that raise events to the event manager.
//
// Each window message carries its own copy of the record (a shared wrapper)
// so the thread frees its record as soon as the posts are made.
#pragma once

#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/threads/UserThread.h"

namespace drevant {

class CRTReactionThread final : public CUserThread {
public:
    explicit CRTReactionThread(TSafeQueue<CTraceableMessage>* realTime) : m_realTime(realTime) {}
    ~CRTReactionThread() override;

    void TerminateThread() override;
    // The reaction to one record, on the calling thread.
    static void React(std::unique_ptr<CTraceableMessage> wrapped);

protected:
    void Go() override;

private:
    TSafeQueue<CTraceableMessage>* m_realTime;
};

}  // namespace drevant

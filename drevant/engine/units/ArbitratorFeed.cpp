/*
 * Hands a wrapped copy of a record to the arbitrator's queue, retrying while the queue is full.
 */
#include "drevant/engine/units/ArbitratorFeed.h"

#include "shared/log/Log.h"

namespace drevant {

namespace {
constexpr std::uint32_t kDieDownWaitMs = 1000;
}

bool QueueToArbitrator(CArbitratorQueue& queue, const CMessage& record, const std::string& originator,
                       const CUserThread& thread)
{
    CTraceableMessage* wrapped = new CTraceableMessage(&record, originator);
    for (;;) {
        if (queue.Queue(wrapped) != eQueueFull) return true;
        // Checked only after a failed attempt, so a terminating thread still delivers its record
        // when there is room.
        if (thread.IsTerminating()) break;
        queue.WaitForQueueToDieDown(kDieDownWaitMs);
    }
    CLog::AddToLog(CLog::Error, "A record of %s was not logged: the log queue stayed full while its reader stopped",
                   originator.c_str());
    // A refused item stays with the caller, so the wrapper is still owned here.
    delete wrapped;
    return false;
}

}  // namespace drevant

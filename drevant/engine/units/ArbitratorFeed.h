// What the base-unit and NMEA threads need around them: the log
// arbitrator's incoming queue (records wrapped with their originator) and
// the events they raise.
//
// Handing a record to the arbitrator never drops it silently: while the
// queue is full the thread waits for it to die down, and only a thread
// asked to terminate gives up, with an error in the application log.
#pragma once

#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/engine/threads/UserThread.h"
#include "platform/datetime/COleDateTime.h"

#include <memory>
#include <string>

class CMessage;

namespace drevant {

using CArbitratorQueue = TSafeQueue<CTraceableMessage>;

// The events of base units and their remotes.
class IBaseUnitEvents {
public:
    virtual ~IBaseUnitEvents() = default;
    virtual void NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) = 0;
    virtual void NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) = 0;
    // A remote started an emergency: its name, the report's time, the local
    // time of the event and the report itself (a fix, when it carries one).
    virtual void NotifyVehicleInSOS(const std::string& unit, const COleDateTime& reportTime,
                                    const COleDateTime& localTime, const CMessage& report) = 0;
};

// Wraps a copy of the record with its originator and queues it; false when
// the thread was asked to terminate while the queue stayed full.
bool QueueToArbitrator(CArbitratorQueue& queue, const CMessage& record, const std::string& originator,
                       const CUserThread& thread);

}  // namespace drevant

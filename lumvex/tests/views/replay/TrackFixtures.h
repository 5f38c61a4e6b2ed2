// Records of a replayed track for tests: a position fix with its course and
// a real-time events record carrying given event numbers, each with a fresh
// sequence number.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/SeqNumber.h"
#include "platform/datetime/COleDateTime.h"

namespace trackfix {

inline std::uint16_t NextSequence()
{
    static std::uint16_t sequence = 0;
    return ++sequence;
}

inline MessagePtr Fix(const COleDateTime& utc, double longitude, double latitude, int course, double speedMs = 0)
{
    MessagePtr record = MakeMessage<CGsmDownloadFix>(CSeqNumber(NextSequence(), eSeqNumberRadix0), utc);
    auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
    fix->SetLatitude(latitude);
    fix->SetLongitude(longitude);
    fix->SetCourse(static_cast<std::uint16_t>(course));
    if (speedMs != 0) fix->SetSpeedFromMs(speedMs);
    return record;
}

inline MessagePtr Events(const COleDateTime& utc, double longitude, double latitude,
                         std::initializer_list<std::uint16_t> ids, int course = 0)
{
    MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(CSeqNumber(NextSequence(), eSeqNumberRadix0), utc);
    auto* events = dynamic_cast<CGsmDownloadRTEvents*>(record.get());
    events->SetLatitude(latitude);
    events->SetLongitude(longitude);
    auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
    // The record keeps its course as the unit sent it: in the fix's raw scale.
    const MessagePtr reference = Fix(utc, longitude, latitude, course);
    raw->course = dynamic_cast<const CGPSFix&>(*reference).GetRawCourse();
    raw->eventCount = static_cast<std::uint8_t>(ids.size());
    int n = 0;
    for (std::uint16_t id : ids) raw->eventIds[n++] = id;
    return record;
}

}  // namespace trackfix

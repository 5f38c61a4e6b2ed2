// Shared pieces of the trip, logon and report-run tests: record builders
// for one test day and small collections made from them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "comms/messages/Message.h"
#include "shared/time/Chunk.h"
#include "zentrice/logdb/MessageCollection.h"

namespace report_test {

// 1 March 2005 (a Tuesday) at the time of day; day 2 is the next day.
COleDateTime At(int hour, int minute = 0, int day = 1);

// Report periods from 1 March 2005 00:00 UTC: one day, and two days.
inline const CChunk kOneDayPeriod(COleDateTime(2005, 3, 1, 0, 0, 0), COleDateTime(2005, 3, 2, 0, 0, 0));
inline const CChunk kTwoDayPeriod(COleDateTime(2005, 3, 1, 0, 0, 0), COleDateTime(2005, 3, 3, 0, 0, 0));

// A GSM ignition record with its ignition sequence number and odometer.
MessagePtr IgnitionRecord(bool on, const COleDateTime& time, std::uint8_t sequence, double odometerKm = 0);
// A GPS fix at a position and speed.
MessagePtr FixRecord(const COleDateTime& time, double latitude = 51.5, double longitude = -0.1, double kph = 0);
// A real-time events record holding the event ids at a position.
MessagePtr EventsRecord(const COleDateTime& time, std::initializer_list<std::uint16_t> ids, double latitude = 52.0,
                        double longitude = -1.0);
MessagePtr LoginRecord(const COleDateTime& time, std::uint16_t pin);
MessagePtr LogoutRecord(const COleDateTime& time, std::uint16_t pin);

// A CAN gear-usage record: bottom and top gear codes, and its entries
// (gear code, seconds, engagements, over-revs); `count` overrides the
// entry count the record states.
struct SGearEntry {
    int gear;
    std::uint32_t seconds;
    std::uint16_t engagements;
    std::uint16_t overRevs;
};
MessagePtr GearRecord(const COleDateTime& time, int bottom, int top, std::initializer_list<SGearEntry> entries,
                      int count = -1);
// A CAN rev-band record: bands of (RPM identifier, seconds).
struct SBand {
    int rpmId;
    std::uint32_t seconds;
};
MessagePtr RevBandRecord(const COleDateTime& time, std::initializer_list<SBand> bands, int count = -1);
// A journey statistics record whose fourteen counters, in record order,
// are base + 0, base + 1, ... base + 13.
MessagePtr JourneyStatsRecord(const COleDateTime& time, std::uint16_t sequence, std::uint16_t base);

// A second journey statistics record: over-speeding above the threshold.
MessagePtr JourneyStats2Record(const COleDateTime& time, std::uint8_t thresholdMs, std::uint16_t count,
                               std::uint16_t seconds);

// The records in order (braces cannot hold records, which only move).
template <class... R>
std::vector<MessagePtr> Records(R&&... records)
{
    std::vector<MessagePtr> list;
    (list.push_back(std::move(records)), ...);
    return list;
}

// A collection keeping every kind, holding the records in order.
std::unique_ptr<CMessageCollection> CollectionOf(std::vector<MessagePtr> records);

}  // namespace report_test

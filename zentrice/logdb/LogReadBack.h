// Reading a unit's log back into a message collection, the quick data
// tests, and adopting a weekly file made elsewhere.
//
// Reads are exact to the hour: a read starts at the first record of the
// first hour with records at or after the start and stops before the first
// record of the first hour with records at or after the end (both found in
// the weekly header's hour index). Periods are given as UTC days, as a UTC
// chunk exact to the hour, or as local calendar days (read as the UTC days
// they touch: from the UTC time of the first local midnight to that of the
// midnight after the last day, each turned into UTC by the zone's rules on
// its own date, so a summer day read in winter keeps summer's offset).
//
// A weekly file that a merge holds is waited for, within a bound; a file
// that cannot be read is reported in a message box and recorded in the
// collection as a read failure, so a report never silently lacks it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "shared/time/Chunk.h"
#include "zentrice/logdb/MessageCollection.h"

namespace NOrbelDatabase {

inline constexpr int kBusyFileAttempts = 40;
inline constexpr std::chrono::milliseconds kBusyFileInterval{250};
// How long readers wait for a weekly file that a merge holds.
void SetBusyFileWait(int attempts, std::chrono::milliseconds interval);

void AppendMessagesOverUTCPeriodExactToDay(const std::string& unitId, const COleDateTime& start,
                                           const COleDateTime& end, CMessageCollection& collection);
void AppendMessagesOverUTCPeriodExactToHour(const std::string& unitId, const CChunk& period,
                                            CMessageCollection& collection);
// One UTC day's share of a period of local days: read from `from` to `to`
// (times of day; a `to` of 0 reads to the day's end).
struct UtcDayShare {
    COleDateTime day;
    COleDateTime from;
    COleDateTime to;
};
// The UTC days that the local calendar days of localStart to localEnd
// touch, in order.
std::vector<UtcDayShare> UtcSharesOfLocalDays(const COleDateTime& localStart, const COleDateTime& localEnd);

void AppendMessagesOverLocalPeriod(const std::string& unitId, const COleDateTime& localStart,
                                   const COleDateTime& localEnd, CMessageCollection& collection);

// Whether the weekly headers show records on any UTC day of the period
// (reading headers only).
bool DoesVehicleHaveDataInUTCPeriod(const std::string& unitId, const COleDateTime& start, const COleDateTime& end);
// The same for local days; may include one day beyond the local period.
bool DoesVehicleHaveDataInLocalPeriod(const std::string& unitId, COleDateTime start, COleDateTime end);

// Moves a weekly file made elsewhere to its place in the store; refuses a
// header whose unit id cannot name a file and a week that already has data.
bool AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first, COleDateTime& last);

}  // namespace NOrbelDatabase

/*
 * Builds fixed record lists for a truck and a van and stores both through the log database. Record
 * times are UTC, while the period is meant in local days, so the clock change on 26 March falls
 * inside the data. Each list is in time order, and every trip starts at the odometer reading where
 * the last one ended. Golden files depend on these values, so a changed record can change many
 * expected tables.
 */
#include "ReportFleet.h"

#include "zentrice/tests/logdb/LogDbTestSupport.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace report_fleet {

namespace {

using namespace report_test;

// UTC date-times of the seeded days.
COleDateTime T(int day, int hour, int minute = 0) { return COleDateTime(2006, 3, day, hour, minute, 0); }

}  // namespace

// These are local days, though T is used to build them. In London the end, 28 March 00:00 summer
// time, is 27 March 23:00 UTC, so the period lasts 71 hours, and the truck's last event at 23:30
// UTC lies outside it.
CChunk UserPeriod() { return CChunk(T(25, 0), T(28, 0)); }

CChunk WholeDayShift() { return CChunk(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0)); }

std::vector<MessagePtr> TruckRecords()
{
    std::vector<MessagePtr> r;
    // Saturday 25 March (GMT).
    r.push_back(LoginRecord(T(25, 6, 55), 1234));
    // The last two arguments are a running number and the odometer. The three trips cover 55, 65
    // and 40, together 160.
    r.push_back(IgnitionRecord(true, T(25, 7), 1, 10000));
    r.push_back(FixRecord(T(25, 7, 5), 51.50, -0.12, 30));
    // Ended by the 0x0001 at 07:40, a pair of 30 minutes.
    r.push_back(EventsRecord(T(25, 7, 10), {0x0000}));                  // power take-off on
    r.push_back(FixRecord(T(25, 7, 30), 51.52, -0.10, 60));
    r.push_back(EventsRecord(T(25, 7, 40), {0x0001, 0x1005}));          // off; harsh braking
    // Ordinary events stand behind each geofence event, so a reader has to step over 0x3401 and
    // 0x3501 and still pick up 0x0004 and 0x1100.
    r.push_back(EventsRecord(T(25, 7, 50), {0x3401, 0x0004, 0x3501, 0x1100}));  // geofence slots skipped
    r.push_back(FixRecord(T(25, 8), 51.55, -0.08, 50));
    r.push_back(GearRecord(T(25, 8), 120, 136, {{126, 300, 5, 0}, {127, 200, 4, 1}, {125, 100, 2, 0}}));
    r.push_back(RevBandRecord(T(25, 8), {{0, 100}, {12, 200}, {18, 50}}));
    r.push_back(JourneyStatsRecord(T(25, 8, 5), 100, 10));
    r.push_back(JourneyStats2Record(T(25, 8, 5), 25, 2, 90));       // over 90 km/h twice, 90 s
    r.push_back(IgnitionRecord(false, T(25, 8, 30), 2, 10055));
    r.push_back(LogoutRecord(T(25, 8, 35), 1234));
    // Sunday 26 March: summer time from 01:00 UTC.
    r.push_back(IgnitionRecord(true, T(26, 0, 30), 3, 10055));
    r.push_back(FixRecord(T(26, 0, 35), 51.55, -0.08, 40));
    // Local clocks show 00:40 here and 02:40 at the end, so subtracting local times would give two
    // hours for this one-hour pair.
    r.push_back(EventsRecord(T(26, 0, 40), {0x0002}));                  // cruise control on
    r.push_back(FixRecord(T(26, 1, 35), 51.60, -0.05, 80));
    r.push_back(EventsRecord(T(26, 1, 40), {0x0003, 0x0004}));          // cruise off (one hour); alarm armed again
    r.push_back(GearRecord(T(26, 1, 45), 120, 137, {{128, 400, 3, 0}, {137, 50, 1, 2}, {124, 30, 1, 0}}));
    r.push_back(RevBandRecord(T(26, 1, 45), {{12, 300}, {18, 100}, {24, 20}}));
    r.push_back(JourneyStatsRecord(T(26, 1, 50), 101, 20));
    r.push_back(JourneyStats2Record(T(26, 1, 50), 25, 1, 40));
    r.push_back(IgnitionRecord(false, T(26, 2), 4, 10120));
    // Monday 27 March (BST).
    r.push_back(IgnitionRecord(true, T(27, 8), 5, 10120));
    r.push_back(FixRecord(T(27, 8, 5), 51.60, -0.05, 20));
    r.push_back(EventsRecord(T(27, 8, 10), {0x2001, 0x0006}));          // start-up; brake on, never off
    r.push_back(JourneyStatsRecord(T(27, 8, 30), 102, 30));
    r.push_back(IgnitionRecord(false, T(27, 9), 6, 10160));
    // 00:30 local on 28 March: after the period.
    r.push_back(EventsRecord(T(27, 23, 30), {0x1000}));
    return r;
}

// Trips of 30, 30 and 15 on the odometer. The middle one has a distance but no position of its
// own.
std::vector<MessagePtr> VanRecords()
{
    std::vector<MessagePtr> r;
    r.push_back(IgnitionRecord(true, T(25, 9), 1, 5000));
    r.push_back(FixRecord(T(25, 9, 10), 52.20, 0.12, 45));
    r.push_back(FixRecord(T(25, 9, 40), 52.25, 0.15, 55));
    r.push_back(IgnitionRecord(false, T(25, 10), 2, 5030));
    // 26 March: the van moved, and no fix came.
    r.push_back(IgnitionRecord(true, T(26, 10), 3, 5030));
    r.push_back(IgnitionRecord(false, T(26, 11), 4, 5060));
    r.push_back(IgnitionRecord(true, T(27, 9), 5, 5060));
    // The same position as the last fix on 25 March, although the odometer has moved on by 30 in
    // between.
    r.push_back(FixRecord(T(27, 9, 20), 52.25, 0.15, 30));
    r.push_back(IgnitionRecord(false, T(27, 9, 45), 6, 5075));
    return r;
}

bool SeedFleet()
{
    // Stops at the first failure: if the truck fails, the van is not tried, and if the van fails,
    // the truck's records are already stored.
    return logdb_test::Download(kTruck, TruckRecords()) && logdb_test::Download(kVan, VanRecords());
}

}  // namespace report_fleet

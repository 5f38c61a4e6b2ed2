/*
 * Checks the conversion between seconds since 1970 and calendar fields, under zones given as POSIX
 * TZ strings. A ScopedZone installs a rule for the length of a test, and helpers turn table rows
 * into seconds and back, so one row exercises both converters. Further tests compare the results
 * with the C library, convert from several threads at once and compute change instants straight
 * from rule structures. The installed zone is shared state, so the ScopedZone must stay alive
 * while conversions that rely on it run.
 */
#include "shared/time/TimeZoneRules.h"

#include "shared/tests/time/ZoneTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <list>
#include <thread>
#include <vector>

namespace {
namespace time_zone_rules_cases {

using namespace NQuirnTime;
using kovra_test::kLondonRule;
using kovra_test::ScopedLog;
using kovra_test::ScopedZone;

namespace {

// Plain ints can hold impossible dates such as month 13, and they print as numbers, where 8-bit
// fields would print as characters.
struct Fields {
    int year, month, day, hour, minute, second;
    bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second;
}

// Only the six calendar fields are set. The weekday and the day of the year are results of the
// opposite conversion.
TIMESTAMP Stamp(const Fields& f)
{
    TIMESTAMP stamp;
    stamp.year = static_cast<std::uint16_t>(f.year);
    stamp.month = static_cast<std::uint8_t>(f.month);
    stamp.day = static_cast<std::uint8_t>(f.day);
    stamp.hour = static_cast<std::uint8_t>(f.hour);
    stamp.minute = static_cast<std::uint8_t>(f.minute);
    stamp.second = static_cast<std::uint8_t>(f.second);
    return stamp;
}

// A nonzero local means the fields are read in the installed zone, and zero means UTC. Refused
// fields come back as kRefusedTime.
std::uint32_t Seconds(const Fields& f, int local)
{
    TIMESTAMP stamp = Stamp(f);
    return ConvertFromBrokenDownTime(&stamp, local);
}

Fields BrokenDown(std::uint32_t seconds, int local)
{
    TIMESTAMP stamp;
    // A refused instant gives null, which counts as a failure here, so callers pass only instants
    // that can be shown.
    EXPECT_NE(ConvertToBrokenDownTime(&stamp, seconds, local), nullptr);
    return {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second};
}

struct ConversionCase {
    Fields from;
    Fields to;
};

// UTC fields to local fields and back, under one zone.
void ExpectUtcToLocal(const std::vector<ConversionCase>& cases)
{
    // The fields go in as UTC and come out as local time, so a row passes only if both directions
    // of the conversion are right.
    for (const auto& c : cases) {
        EXPECT_EQ(BrokenDown(Seconds(c.from, 0), 1), c.to) << "UTC " << c.from;
    }
}

void ExpectLocalToUtc(const std::vector<ConversionCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(BrokenDown(Seconds(c.from, 1), 0), c.to) << "local " << c.from;
    }
}

TEST(TimeZoneRules, LondonChangesOnTheRulesOfTheYear)
{
    ScopedZone zone(kLondonRule);
    ASSERT_EQ(zone.Result(), 1);
    // Both changes of 2006 fall at 01:00 UTC, and rows one second apart enclose each. In spring
    // local time jumps from 00:59:59 to 02:00:00, and in autumn it falls from 01:59:59 back to
    // 01:00:00.
    ExpectUtcToLocal({
        {{2006, 7, 1, 12, 0, 0}, {2006, 7, 1, 13, 0, 0}},
        {{2006, 1, 15, 12, 0, 0}, {2006, 1, 15, 12, 0, 0}},
        {{2006, 3, 26, 0, 59, 59}, {2006, 3, 26, 0, 59, 59}},
        {{2006, 3, 26, 1, 0, 0}, {2006, 3, 26, 2, 0, 0}},
        {{2006, 10, 29, 0, 59, 59}, {2006, 10, 29, 1, 59, 59}},
        {{2006, 10, 29, 1, 0, 0}, {2006, 10, 29, 1, 0, 0}},
        {{2007, 3, 25, 1, 0, 0}, {2007, 3, 25, 2, 0, 0}},  // another year, other Sunday
        {{2007, 3, 24, 1, 0, 0}, {2007, 3, 24, 1, 0, 0}},
    });
    // For a skipped or doubled local time the daylight offset of one hour is used, so 01:30
    // becomes 00:30 UTC on both change days.
    ExpectLocalToUtc({
        {{2006, 10, 29, 1, 30, 0}, {2006, 10, 29, 0, 30, 0}},  // shown twice: the daylight reading
        {{2006, 3, 26, 1, 30, 0}, {2006, 3, 26, 0, 30, 0}},    // never shown
        {{2006, 7, 1, 13, 0, 0}, {2006, 7, 1, 12, 0, 0}},
        {{2006, 1, 15, 12, 0, 0}, {2006, 1, 15, 12, 0, 0}},
        {{2006, 10, 29, 2, 0, 0}, {2006, 10, 29, 2, 0, 0}},
    });
}

TEST(TimeZoneRules, ZoneWithoutDaylightSavingKeepsItsOffsetAllYear)
{
    // In these strings a positive number lies west of Greenwich, so EST5 is five hours behind UTC.
    // The second row crosses back into the day and month before.
    ScopedZone zone("EST5");
    ASSERT_EQ(zone.Result(), 1);
    ExpectUtcToLocal({
        {{2006, 1, 15, 12, 0, 0}, {2006, 1, 15, 7, 0, 0}},
        {{2006, 7, 1, 2, 0, 0}, {2006, 6, 30, 21, 0, 0}},
    });
    ExpectLocalToUtc({{{2006, 7, 1, 7, 0, 0}, {2006, 7, 1, 12, 0, 0}}});
}

TEST(TimeZoneRules, SouthernDaylightSavingRunsAcrossTheNewYear)
{
    // Here the change to daylight time comes later in the calendar year than the change back.
    // January and December must therefore both get 11 hours, and July 10.
    ScopedZone zone("AEST-10AEDT,M10.1.0,M4.1.0/3");
    ASSERT_EQ(zone.Result(), 1);
    ExpectUtcToLocal({
        {{2006, 1, 15, 0, 0, 0}, {2006, 1, 15, 11, 0, 0}},
        {{2006, 7, 1, 0, 0, 0}, {2006, 7, 1, 10, 0, 0}},
        {{2006, 12, 1, 0, 0, 0}, {2006, 12, 1, 11, 0, 0}},
        {{2007, 4, 1, 1, 0, 0}, {2007, 4, 1, 11, 0, 0}},  // ends 2007-04-01 03:00 daylight = 16:00 UTC the day before
    });
    ExpectLocalToUtc({
        {{2006, 1, 15, 11, 0, 0}, {2006, 1, 15, 0, 0, 0}},
        {{2006, 7, 1, 10, 0, 0}, {2006, 7, 1, 0, 0, 0}},
    });
}

// Every quarter hour of two years, local fields as the C library gives them
// under the same rule.
TEST(TimeZoneRules, LocalTimeAgreesWithTheCLibrary)
{
    // The rules cover the awkward forms: change times below zero and beyond 24 hours, days counted
    // through the year, and offsets of half an hour.
    const char* rules[] = {kLondonRule, "AEST-10AEDT,M10.1.0,M4.1.0/3", "EST5EDT,M3.2.0,M11.1.0",
        "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "IST-2IDT,M3.4.4/26,M10.5.0", "XST3XDT,J60/0:30,300/1",
        "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"};
    // The range holds the leap year 2008 and three turns of the year.
    const std::uint32_t from = Seconds({2007, 12, 1, 0, 0, 0}, 0);
    const std::uint32_t to = Seconds({2010, 2, 1, 0, 0, 0}, 0);
    for (const char* rule : rules) {
        ScopedZone zone(rule);
        ASSERT_EQ(zone.Result(), 1) << rule;
        int mismatches = 0;
        // Every change in these rules falls on a quarter hour, so steps of 900 seconds hit each
        // one exactly. The loop gives up after five mismatches, so a wrong rule does not flood the
        // output.
        for (std::uint32_t t = from; t < to && mismatches < 5; t += 900) {
            const std::time_t instant = t;
            std::tm expected {};
            localtime_r(&instant, &expected);
            // The C library counts years from 1900 and months from 0.
            const Fields libc {expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday, expected.tm_hour,
                expected.tm_min, expected.tm_sec};
            const Fields ours = BrokenDown(t, 1);
            if (ours != libc) {
                ++mismatches;
                ADD_FAILURE() << rule << " at " << BrokenDown(t, 0) << " UTC: " << ours << " != " << libc;
            }
        }
    }
}

// Threads converting dates of different years recompute the cached change
// instants under one another; each must still get its own year's answer.
TEST(TimeZoneRules, ThreadsConvertingDifferentYearsKeepTheirOwnRules)
{
    ScopedZone zone(kLondonRule);
    const std::uint32_t summer2006 = Seconds({2006, 7, 1, 12, 0, 0}, 0);
    const std::uint32_t winter2007 = Seconds({2007, 1, 15, 12, 0, 0}, 0);
    const std::uint32_t summer2009 = Seconds({2009, 7, 1, 12, 0, 0}, 0);
    // The threads only count errors, and the check follows once all have been joined. Joining also
    // keeps the locals they hold by reference alive long enough.
    std::atomic<int> wrong {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                TIMESTAMP a;
                TIMESTAMP b;
                TIMESTAMP c;
                // Each call asks for another year than the one before, so even a single thread
                // keeps forcing the cached changes to be recomputed.
                ConvertToBrokenDownTime(&a, summer2006, 1);
                ConvertToBrokenDownTime(&b, winter2007, 1);
                ConvertToBrokenDownTime(&c, summer2009, 1);
                TIMESTAMP local = Stamp({2009, 7, 1, 13, 0, 0});
                if (a.hour != 13 || b.hour != 12 || c.hour != 13 || ConvertFromBrokenDownTime(&local, 1) != summer2009) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TimeZoneRules, UnreadableZoneLeavesUtcAndLogsWhy)
{
    // The log has to exist first, because building the zone is what writes the line.
    ScopedLog log("tzrules");
    ScopedZone zone(":/nonexistent/zone");
    EXPECT_EQ(zone.Result(), 0);
    ExpectUtcToLocal({{{2006, 7, 1, 12, 0, 0}, {2006, 7, 1, 12, 0, 0}}});
    std::list<std::string> lines;
    ASSERT_TRUE(CLog::ReadFromLog(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("\tNQuirnTime::SetTimeZone() "), std::string::npos);
}

TEST(TimeZoneRules, ChangeInstantOfEachRuleKind)
{
    struct Case {
        TIMEZONERULE rule;
        std::uint16_t year;
        Fields utc;
    };
    // The change instant is not an input: ComputeTimeZoneChange works it out and stores it in the
    // rule.
    auto rule = [](std::uint8_t kind, std::uint16_t day, std::uint16_t week, std::uint16_t month, std::int32_t time,
                    std::int32_t offset) { return TIMEZONERULE {kind, day, week, month, time, offset, 0}; };
    // Kind 2 names a weekday by month and week, kind 0 counts days from 1 and passes over 29
    // February, and kind 1 counts from 0 and includes it. The instant is the day's midnight plus
    // the time minus the offset: 02:00 on 29 October less one hour is 01:00 UTC. In the last row
    // midnight of 12 March, less one hour and plus ten, gives 09:00.
    const Case cases[] = {
        {rule(2, 0, 5, 3, 3600, 0), 2006, {2006, 3, 26, 1, 0, 0}},      // last Sunday of March
        {rule(2, 0, 5, 10, 7200, 3600), 2006, {2006, 10, 29, 1, 0, 0}}, // last Sunday of October
        {rule(2, 0, 1, 4, 0, 0), 2007, {2007, 4, 1, 0, 0, 0}},          // 1 April 2007 is a Sunday
        {rule(2, 6, 5, 2, 0, 0), 2004, {2004, 2, 28, 0, 0, 0}},         // last Saturday of February
        {rule(2, 0, 4, 4, 0, 0), 2007, {2007, 4, 22, 0, 0, 0}},         // fourth Sunday
        {rule(2, 0, 9, 4, 0, 0), 2007, {2007, 4, 29, 0, 0, 0}},         // a week past the last: the last
        {rule(2, 0, 0, 4, 0, 0), 2007, {2007, 4, 1, 0, 0, 0}},          // week 0: no further week, the first
        {rule(0, 60, 0, 0, 0, 0), 2004, {2004, 3, 1, 0, 0, 0}},         // J60: 1 March, leap year too
        {rule(0, 59, 0, 0, 0, 0), 2004, {2004, 2, 28, 0, 0, 0}},
        {rule(1, 59, 0, 0, 0, 0), 2004, {2004, 2, 29, 0, 0, 0}},        // zero-based: counts 29 February
        {rule(1, 59, 0, 0, 0, 0), 2006, {2006, 3, 1, 0, 0, 0}},
        {rule(2, 0, 2, 3, -3600, -36000), 2006, {2006, 3, 12, 9, 0, 0}}, // negative time, zone west
    };
    for (const auto& c : cases) {
        // The call writes into the rule, so each row is copied first.
        TIMEZONERULE r = c.rule;
        ComputeTimeZoneChange(&r, c.year);
        EXPECT_EQ(BrokenDown(static_cast<std::uint32_t>(r.change), 0), c.utc) << "kind " << int(c.rule.kind);
    }
}

TEST(TimeZoneRules, FieldsAreCheckedAndBrokenDownExactly)
{
    // These are months outside 1 to 12, a year before 1970, days their month does not have, and a
    // date beyond the last 32-bit second, which falls in February 2106.
    const Fields refused[] = {{2006, 13, 1, 0, 0, 0}, {2006, 0, 1, 0, 0, 0}, {1969, 12, 31, 23, 59, 59},
        {2006, 2, 29, 0, 0, 0}, {2004, 2, 30, 0, 0, 0}, {2106, 12, 31, 0, 0, 0}};
    for (const auto& f : refused) {
        EXPECT_EQ(Seconds(f, 0), kRefusedTime) << f;
    }
    // A short year is taken as years since 1900, so 106 means 2006.
    EXPECT_EQ(Seconds({106, 7, 1, 0, 0, 0}, 0), Seconds({2006, 7, 1, 0, 0, 0}, 0));
    EXPECT_EQ(Seconds({2006, 7, 1, 0, 0, 0}, 0), 1151712000u);
    EXPECT_EQ(Seconds({2004, 2, 29, 0, 0, 0}, 0), 1078012800u);
    EXPECT_EQ(Seconds({2100, 3, 1, 0, 0, 0}, 0), 4107542400u);  // 2100 is no leap year

    TIMESTAMP stamp;
    ASSERT_NE(ConvertToBrokenDownTime(&stamp, 0, 0), nullptr);
    EXPECT_EQ(BrokenDown(0, 0), (Fields {1970, 1, 1, 0, 0, 0}));
    // Weekdays count from Sunday as 0, and 1 January 1970 was a Thursday. The day of the year
    // counts from 0 as well, so 365 is the last day of the leap year 2000.
    EXPECT_EQ(stamp.weekday, 4);
    EXPECT_EQ(stamp.yearday, 0);
    ASSERT_NE(ConvertToBrokenDownTime(&stamp, Seconds({2000, 12, 31, 12, 0, 0}, 0), 0), nullptr);
    EXPECT_EQ(stamp.yearday, 365);
    EXPECT_EQ(stamp.weekday, 0);
    // This count is far beyond the signed 32-bit range, which ends in 2038, so it shows that the
    // arithmetic is unsigned.
    EXPECT_EQ(BrokenDown(0xFFFFFFFEu, 0), (Fields {2106, 2, 7, 6, 28, 14}));
}

TEST(TimeZoneRules, LocalTimeBefore1970IsRefused)
{
    ScopedZone zone("EST5");
    TIMESTAMP stamp;
    // One hour after the start of 1970 in UTC is 20:00 on 31 December 1969 in this zone, and such
    // a local date is refused with null.
    EXPECT_EQ(ConvertToBrokenDownTime(&stamp, 3600, 1), nullptr);
    // Fields read as UTC are not affected by the zone, so the very first second is still accepted.
    EXPECT_EQ(Seconds({1970, 1, 1, 0, 0, 0}, 0), 0u);
    EXPECT_EQ(ConvertToBrokenDownTime(nullptr, 0, 0), nullptr);
    EXPECT_EQ(ConvertFromBrokenDownTime(nullptr, 0), kRefusedTime);
}

}  // namespace

}  // namespace time_zone_rules_cases
}  // namespace

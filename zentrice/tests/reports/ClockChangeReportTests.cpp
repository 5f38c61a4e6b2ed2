// Reports in local time around the clock changes (the rule of Europe/London,
// pinned): a day's fixes are in the report whether its period starts on the
// day the clocks change, spans a change or both, and the daily window takes
// the offset in force at each of its ends.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace report_test {
namespace {

constexpr const char* kUnit = "EARLY1";
constexpr int kFixes = 400;
constexpr int kSecondsBetweenFixes = 30;

COleDateTime Day(int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(2026, month, day, hour, minute, 0);
}
COleDateTime Time(int hour, int minute = 0) { return COleDateTime(1899, 12, 30, hour, minute, 0); }
COleDateTime Ref(int day, int hour, int minute = 0) { return COleDateTime(1988, 3, day, hour, minute, 0); }

// 400 fixes 30 seconds apart from a UTC time.
std::vector<MessagePtr> FixesFrom(const COleDateTime& firstUtc)
{
    std::vector<MessagePtr> fixes;
    for (int i = 0; i < kFixes; ++i)
        fixes.push_back(FixRecord(firstUtc + COleDateTimeSpan(0, 0, 0, i * kSecondsBetweenFixes)));
    return fixes;
}

class ClockChangeReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CReportObjectFactory::Register();
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    // The fixes the position report over the local days lists.
    std::string PositionReportFixes(const COleDateTime& firstDay, const COleDateTime& lastDay)
    {
        const std::string path = m_store.Root() + "position.sqlite";
        CZentrice request = CZentrice::ReportCentreFormat(kUnit, firstDay, lastDay, Time(0), Time(0), Time(0),
                                                          Time(0), false, false, true);
        request.SetSelectedUnitsInfo({kUnit});
        request.SetFileCreationPath(path);
        if (request.CreatePositionReport(CZentrice::eDefaultDestination) != CZentrice::eReportWritten)
            return "no report";
        return ReadReportFile(path).Table("Units").Column("Num Fixes").at(0);
    }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

// A unit's fixes of one local morning: from 00:00 local on the day of the
// spring change (29 March 2026, to 04:19:30 BST) and on the day of the
// autumn change (25 October 2026, from 00:00 BST).
TEST_F(ClockChangeReportTest, PositionReportKeepsTheDaysOfTheClockChanges)
{
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(3, 29))));
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(10, 24, 23))));
    struct Case {
        COleDateTime firstDay, lastDay;
        const char* fixes;
    };
    const Case cases[] = {
        {Day(3, 29), Day(3, 29), "400"},    {Day(3, 29), Day(3, 30), "400"},  {Day(3, 29), Day(12, 16), "800"},
        {Day(3, 27), Day(3, 29), "400"},    {Day(10, 25), Day(10, 25), "400"}, {Day(10, 24), Day(10, 26), "400"},
        {Day(3, 1), Day(12, 31), "800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDay.Format("%d/%m") + " to " + c.lastDay.Format("%d/%m"));
        EXPECT_EQ(PositionReportFixes(c.firstDay, c.lastDay), c.fixes);
    }
}

// The daily window in UTC on the reference day: each end moves by the
// offset in force at it on the period's first local day; a whole day stays
// 24 hours from local midnight. Both ways of making a request agree.
TEST(ClockChangeShiftWindow, EachEndTakesTheOffsetInForceAtIt)
{
    ScopedReportZone zone(report_fleet::kLondon);
    struct Case {
        COleDateTime day;
        int startHour, startMinute, endHour, endMinute;
        COleDateTime windowStart, windowEnd;
    };
    const Case cases[] = {
        {Day(3, 29), 0, 0, 0, 0, Ref(21, 0), Ref(22, 0)},        // spring day, GMT at midnight
        {Day(3, 29), 0, 30, 8, 0, Ref(21, 0, 30), Ref(21, 7)},   // GMT start, BST end
        {Day(3, 28), 22, 0, 6, 0, Ref(21, 22), Ref(22, 5)},      // the night of the change
        {Day(3, 30), 0, 0, 0, 0, Ref(20, 23), Ref(21, 23)},      // first summer day
        {Day(10, 25), 0, 0, 0, 0, Ref(20, 23), Ref(21, 23)},     // autumn day, BST at midnight
        {Day(10, 25), 0, 30, 8, 0, Ref(20, 23, 30), Ref(21, 8)}, // BST start, GMT end
        {Day(10, 24), 22, 0, 6, 0, Ref(21, 21), Ref(22, 6)},     // the night of the change
        {Day(12, 16), 8, 0, 17, 0, Ref(21, 8), Ref(21, 17)},     // winter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.Format("%d/%m") + " " + std::to_string(c.startHour) + ":" + std::to_string(c.startMinute));
        const COleDateTime shiftStart = Time(c.startHour, c.startMinute);
        const COleDateTime shiftEnd = Time(c.endHour, c.endMinute);
        const CZentrice centre =
            CZentrice::ReportCentreFormat(kUnit, c.day, c.day, Time(0), Time(0), shiftStart, shiftEnd, false, true, true);
        EXPECT_EQ(centre.GetShiftWindow().GetStart().Format(), c.windowStart.Format());
        EXPECT_EQ(centre.GetShiftWindow().GetEnd().Format(), c.windowEnd.Format());
        const CZentrice dialog = CZentrice::UserDialogFormat(
            kUnit, CChunk(c.day, CClock::AddOneDayToDateTime(c.day)), CChunk(shiftStart, shiftEnd), true);
        EXPECT_EQ(dialog.GetShiftWindow().GetStart().Format(), c.windowStart.Format());
        EXPECT_EQ(dialog.GetShiftWindow().GetEnd().Format(), c.windowEnd.Format());
    }
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// The local days a location report over the days counts (the shift days
// of its chunks inside the shift) and the seconds it counts in them.
struct SCountedDays {
    std::set<std::string> days;
    long seconds = 0;
    bool operator==(const SCountedDays&) const = default;
};

// The location report of the days counts each of them once, a whole shift
// day each, on the day of a clock change too: the day alone, and the same
// day within a wider period, as the first, middle and last day.
TEST_F(ClockChangeReportTest, LocationReportCountsEachLocalDayOnce)
{
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(3, 29))));
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(10, 24, 23))));
    const auto counted = [this](const COleDateTime& firstDay, const COleDateTime& lastDay) {
        const std::string path = m_store.Root() + "jaunt.sqlite";
        CZentrice request = CZentrice::UserDialogFormat(
            kUnit, CChunk(firstDay, CClock::AddOneDayToDateTime(lastDay)), CChunk(Time(0), Time(0)), true);
        request.SetFileCreationPath(path);
        SCountedDays result;
        if (request.CreateJauntReport(CZentrice::eDefaultDestination) == CZentrice::eReportNotWritten) return result;
        const SReportFile report = ReadReportFile(path);
        const SReportTable& chunks = report.Table("Chunks");
        const auto inside = chunks.Column("Inside Shift");
        const auto days = chunks.Column("Shift-Day");
        const auto seconds = chunks.Column("Time");
        for (std::size_t row = 0; row < inside.size(); ++row) {
            if (inside[row] != "1") continue;
            result.days.insert(days.at(row).substr(0, 10));
            result.seconds += std::stol(seconds.at(row));
        }
        return result;
    };
    constexpr long kDay = 86400;
    struct Case {
        COleDateTime firstDay, lastDay;
        SCountedDays expected;
    };
    const Case cases[] = {
        {Day(3, 29), Day(3, 29), {{"2026-03-29"}, kDay}},
        {Day(3, 28), Day(3, 30), {{"2026-03-28", "2026-03-29", "2026-03-30"}, 3 * kDay}},
        {Day(3, 27), Day(3, 29), {{"2026-03-27", "2026-03-28", "2026-03-29"}, 3 * kDay}},
        {Day(3, 29), Day(3, 31), {{"2026-03-29", "2026-03-30", "2026-03-31"}, 3 * kDay}},
        {Day(10, 25), Day(10, 25), {{"2026-10-25"}, kDay}},
        {Day(10, 24), Day(10, 26), {{"2026-10-24", "2026-10-25", "2026-10-26"}, 3 * kDay}},
        {Day(10, 23), Day(10, 25), {{"2026-10-23", "2026-10-24", "2026-10-25"}, 3 * kDay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDay.Format("%d/%m") + " to " + c.lastDay.Format("%d/%m"));
        const SCountedDays found = counted(c.firstDay, c.lastDay);
        EXPECT_EQ(found.days, c.expected.days);
        EXPECT_EQ(found.seconds, c.expected.seconds);
    }
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// A position report over the three local days round the autumn change
// gives each fix the local day it was logged on: the first fixes of 25
// October (00:00 BST) and of 26 October (00:00 GMT, an hour later in the
// shift's clock than its start) each their own day.
TEST_F(ClockChangeReportTest, PositionReportShowsEachFixsOwnShiftDayAfterTheAutumnChange)
{
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(10, 24, 23))));
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(10, 26))));
    const std::string path = m_store.Root() + "position.sqlite";
    CZentrice request = CZentrice::ReportCentreFormat(kUnit, Day(10, 24), Day(10, 26), Time(0), Time(0), Time(0),
                                                      Time(0), false, false, true);
    request.SetSelectedUnitsInfo({kUnit});
    request.SetFileCreationPath(path);
    ASSERT_EQ(request.CreatePositionReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    const SReportFile report = ReadReportFile(path);
    const auto fixTimes = report.Table("Positions").Column("Fix Timestamp");
    const auto shiftDays = report.Table("Positions").Column("Shift Day");
    std::map<std::string, std::string> dayOf;
    for (std::size_t row = 0; row < fixTimes.size(); ++row) dayOf[fixTimes[row]] = shiftDays[row].substr(0, 10);
    EXPECT_EQ(dayOf["2026-10-25 00:00:00"], "2026-10-25");
    EXPECT_EQ(dayOf["2026-10-26 00:00:00"], "2026-10-26");
}

}  // namespace
}  // namespace report_test

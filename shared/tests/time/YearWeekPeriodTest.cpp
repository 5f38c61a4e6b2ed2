/*
 * Checks the arithmetic that cuts a year into seven-day blocks counted from 1 January, whatever
 * weekday that is. Expected values are written out as literals, mainly for 2006, a common year,
 * and 2004, a leap year, because the short last block differs between them. The cases begin with
 * finding the block that holds a date-time, then cover its limits, its hour numbers, ranges of
 * blocks, and the names used for files and folders.
 */
#include "shared/time/YearWeekPeriod.h"
#include "shared/tests/time/DateTestSupport.h"

#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include <list>
#include <vector>

namespace {

using kovra_test::At;

using Period = CYearWeekPeriod;

TEST(YearWeekPeriod, WeekOfADateTime)
{
    struct Case {
        COleDateTime dt;
        std::uint16_t year, week;
    };
    // The week is the number of days since 1 January divided by seven, rounded down. 31 December
    // 2006 is 364 days on, which gives 52. In the leap year 2004 that count already falls on 30
    // December, so the 31st shares week 52.
    const Case cases[] = {
        {At(2006, 1, 1), 2006, 0},
        {At(2006, 1, 7, 23, 59, 59), 2006, 0},
        {At(2006, 1, 8), 2006, 1},
        {At(2006, 12, 30, 23, 59, 59), 2006, 51},
        {At(2006, 12, 31), 2006, 52},
        {At(2004, 12, 30), 2004, 52},
        {At(2004, 12, 29, 23, 59, 59), 2004, 51},
        {At(2004, 12, 31, 12, 0, 0), 2004, 52},
        {At(2007, 1, 1), 2007, 0},
    };
    for (const auto& c : cases) {
        const Period period(c.dt);
        EXPECT_EQ(period, Period(c.year, c.week)) << c.dt.Format("%Y-%m-%d %H:%M:%S");
        EXPECT_TRUE(period.IsDateTimeInPeriod(c.dt));
    }
    // A date-time whose status is invalid must give the same period as the default constructor,
    // with both fields at their invalid markers.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(Period(invalid), Period());
    EXPECT_EQ(Period().GetYear(), Period::s_wInvalidYear);
    EXPECT_EQ(Period().GetWeek(), Period::s_wInvalidWeek);
}

TEST(YearWeekPeriod, StartEndAndNeighbours)
{
    struct Case {
        Period period;
        COleDateTime start, end;
        Period next, previous;
    };
    // Week 7 starts 7 * 7 = 49 days after 1 January, on 19 February. Week 52 is cut off at the New
    // Year, so it lasts one day in 2006 and two in 2004, and is followed by week 0 of the next
    // year.
    const Case cases[] = {
        {{2006, 0}, At(2006, 1, 1), At(2006, 1, 8), {2006, 1}, {2005, 52}},
        {{2006, 7}, At(2006, 2, 19), At(2006, 2, 26), {2006, 8}, {2006, 6}},
        {{2006, 51}, At(2006, 12, 24), At(2006, 12, 31), {2006, 52}, {2006, 50}},
        {{2006, 52}, At(2006, 12, 31), At(2007, 1, 1), {2007, 0}, {2006, 51}},
        {{2004, 52}, At(2004, 12, 30), At(2005, 1, 1), {2005, 0}, {2004, 51}},
    };
    for (const auto& c : cases) {
        const std::string name = c.period.GetFileDescriptor();
        EXPECT_EQ(c.period.GetStartOfPeriod(), c.start) << name;
        EXPECT_EQ(c.period.GetEndOfPeriod(), c.end) << name;
        EXPECT_EQ(c.period.GetNextPeriod(), c.next) << name;
        EXPECT_EQ(c.period.GetPreviousPeriod(), c.previous) << name;
        EXPECT_TRUE(c.period.IsDateTimeBeforePeriod(c.start - COleDateTimeSpan(0, 0, 0, 1))) << name;
        EXPECT_TRUE(c.period.IsDateTimeInPeriod(c.start)) << name;
        // The end is exclusive: it equals the start of the next period, so neighbouring periods
        // neither overlap nor leave a gap.
        EXPECT_TRUE(c.period.IsDateTimeAfterPeriod(c.end)) << name;
        EXPECT_FALSE(c.period.IsDateTimeInPeriod(c.end)) << name;
    }
    // The year counts before the week, so week 52 of 2006 sorts ahead of week 0 of 2007.
    EXPECT_TRUE(Period(2006, 52) <= Period(2007, 0));
    EXPECT_TRUE(Period(2006, 3) <= Period(2006, 3));
    EXPECT_FALSE(Period(2007, 0) <= Period(2006, 52));
    EXPECT_NE(Period(2006, 3), Period(2006, 4));
}

TEST(YearWeekPeriod, HourIndexes)
{
    const Period week0(2006, 0);
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 1)), 0);
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 1, 0, 59, 59)), 0);
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 1, 1, 0, 0)), 1);
    // Six whole days and 23 hours give 6 * 24 + 23 = 167, the last of the 168 hours.
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 7, 23, 0, 0)), 167);
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 7, 23, 59, 59)), 167);
    EXPECT_EQ(week0.GetHourIndex(At(2006, 1, 8)), Period::GetInvalidHourIndex());
    EXPECT_EQ(week0.GetHourIndex(At(2005, 12, 31, 23, 59, 59)), -1);
    // This is the index of the first hour of the day: 3 January is two days in, so 17:30 is
    // dropped and 2 * 24 = 48 remains.
    EXPECT_EQ(week0.GetStartDayIndex(At(2006, 1, 3, 17, 30, 0)), 48);
    EXPECT_EQ(week0.GetStartDayIndex(At(2006, 1, 8)), -1);
    EXPECT_EQ(week0.GetEndDateTimeOfHourIndex(0), At(2006, 1, 1, 1, 0, 0));
    EXPECT_EQ(week0.GetEndDateTimeOfHourIndex(167), At(2006, 1, 8));
    // Damaged date-times (from a damaged file) are refused, not converted.
    COleDateTime notANumber(std::nan(""));
    EXPECT_EQ(week0.GetHourIndex(notANumber), Period::GetInvalidHourIndex());
    // The value itself lies inside week 0, so the status alone must cause the refusal.
    COleDateTime invalid = At(2006, 1, 2);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(week0.GetHourIndex(invalid), Period::GetInvalidHourIndex());
    // Every whole hour of a week lands in its own index despite day-fraction rounding.
    const Period week(2006, 30);
    for (long hour = 0; hour < 168; ++hour) {
        const COleDateTime dt = week.GetStartOfPeriod() + COleDateTimeSpan(hour / 24, hour % 24, 0, 0);
        ASSERT_EQ(week.GetHourIndex(dt), hour);
    }
    EXPECT_EQ(Period(2004, 52).GetHourIndex(At(2004, 12, 31, 23, 0, 0)), 47);
    // A tenth of a second before the end is still the last hour, not one past it.
    const struct {
        Period period;
        long lastHour;
    } ends[] = {{week0, 167}, {Period(2004, 52), 47}, {Period(2006, 52), 23}};
    for (const auto& c : ends) {
        // m_dt counts in days, so the tenth of a second is taken off as a fraction of a day.
        // Rounding to the nearest second would reach the end and give 168 for a full week.
        const COleDateTime justBefore(c.period.GetEndOfPeriod().m_dt - CClock::Get100MsFraction());
        ASSERT_TRUE(c.period.IsDateTimeInPeriod(justBefore));
        EXPECT_EQ(c.period.GetHourIndex(justBefore), c.lastHour) << c.period.GetFileDescriptor();
    }
}

TEST(YearWeekPeriod, InclusiveListAcrossTheNewYear)
{
    std::list<Period> periods {Period(1999, 1)};  // emptied first
    // The first date lies in week 51 and the last in week 1 of the next year. Both are listed, and
    // so is the one-day week 52 between them.
    Period::GetInclusivePeriodsList(At(2006, 12, 30), At(2007, 1, 8), periods);
    const std::vector<Period> expected {{2006, 51}, {2006, 52}, {2007, 0}, {2007, 1}};
    EXPECT_EQ(std::vector<Period>(periods.begin(), periods.end()), expected);

    Period::GetInclusivePeriodsList(At(2007, 1, 8), At(2006, 12, 30), periods);  // last earlier
    EXPECT_EQ(std::vector<Period>(periods.begin(), periods.end()), std::vector<Period> {Period(2007, 1)});

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    Period::GetInclusivePeriodsList(invalid, At(2007, 1, 8), periods);
    EXPECT_EQ(periods.size(), 1u);
}

TEST(YearWeekPeriod, NamesAndDescriptors)
{
    const Period period(2006, 7);
    EXPECT_EQ(period.GetFileDescriptor(), "Yr-2006-Wk-07");
    EXPECT_EQ(period.GetYearDirectory(), "Orbel Log 2006\\");
    EXPECT_EQ(period.GetWeekDirectory(), "Orbel Log 2006\\Yr-2006-Wk-07\\");
    EXPECT_EQ(Period(std::string("Yr-2006-Wk-07")), period);
    // Text after the two week digits is ignored, so a log file's name can be read back directly.
    EXPECT_EQ(Period(std::string("Yr-2007-Wk-52.log")), Period(2007, 52));
    // The week needs two digits, the year must be numeric, and the prefix and separators must
    // match exactly.
    for (const char* bad : {"", "Yr-2006-Wk-7", "Yr-20x6-Wk-07", "Xx-2006-Wk-07", "Yr-2006_Wk-07"}) {
        EXPECT_EQ(Period(std::string(bad)), Period()) << bad;
    }
}

}  // namespace

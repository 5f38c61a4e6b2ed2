/*
 * Checks the clock functions against a zone rule and a PC time that the tests choose. In the
 * fixture tests a unit reports its UTC time, the clock learns the offset from the PC, and the
 * tests read the effect back through the getters or the log. The other tests pass their dates in
 * and need no fixture. CClock is used through static functions, so what one test sets would reach
 * the next, which is why the fixture clears its time source.
 */
#include "shared/time/Clock.h"

#include "shared/tests/time/DateTestSupport.h"
#include "shared/tests/time/ZoneTestSupport.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using kovra_test::At;
using kovra_test::kLondonRule;

// An invalid date has no meaningful text, so its status number is shown and a mismatch still
// explains itself.
std::string TextOrStatus(const COleDateTime& dt)
{
    return dt.GetStatus() == COleDateTime::valid ? dt.Format("%Y-%m-%d %H:%M:%S") : "status " + std::to_string(dt.GetStatus());
}

// London rules, a PC clock fixed at 2006-07-01 12:00:00 UTC, and a log of its own.
class ClockTest : public ::testing::Test {
protected:
    static constexpr std::time_t kPCNow = 1151755200;  // 2006-07-01 12:00:00 UTC

    // Members are built in declaration order, so the zone and the log are in place before the time
    // source is set. On the way out the destructor body clears the source first, then the log and
    // the zone go.
    ClockTest() : zone_(kLondonRule), log_("clock")
    {
        CClock::SetPCTimeSource([] { return kPCNow; });
    }
    ~ClockTest() override { CClock::SetPCTimeSource({}); }

    std::vector<std::string> LogLines()
    {
        // The log is read into a list and copied to a vector so that tests can index the lines.
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        return {lines.begin(), lines.end()};
    }

    // This is the same instant the time source returns, so adding a span gives a unit clock that
    // is off by exactly that span.
    static COleDateTime PCUtc() { return COleDateTime(kPCNow); }

    kovra_test::ScopedZone zone_;
    kovra_test::ScopedLog log_;
};

TEST_F(ClockTest, NowIsThePCsTimePlusTheLearnedOffset)
{
    // London is on summer time on 1 July, so noon UTC is 13:00 local. A date alone has midnight as
    // its time, and a time alone has the date 1899-12-30.
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentDateTime()), "2006-07-01 12:00:00");
    EXPECT_EQ(TextOrStatus(CClock::GetLocalDateTime()), "2006-07-01 13:00:00");
    EXPECT_EQ(TextOrStatus(CClock::GetLocalDate()), "2006-07-01 00:00:00");
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentTime()), "1899-12-30 12:00:00");

    // 59 minutes stays below the limit of one hour, so the offset is accepted and moves both UTC
    // and local time.
    CClock::NotifyCurrentUTCDateTime(PCUtc() + COleDateTimeSpan(0, 0, 59, 0));
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentDateTime()), "2006-07-01 12:59:00");
    EXPECT_EQ(TextOrStatus(CClock::GetLocalDateTime()), "2006-07-01 13:59:00");
    // The epoch takes over local time, not UTC: 12:59 UTC becomes 13:59.
    CClock::SyncEpochDateTime();
    EXPECT_EQ(TextOrStatus(CClock::GetEpochDateTime()), "2006-07-01 13:59:00");
    EXPECT_EQ(TextOrStatus(CClock::GetEpochTime()), "1899-12-30 13:59:00");

    // 12:00 less 59 minutes is 11:01. Had the offsets been added up, the two would cancel and give
    // 12:00 again.
    CClock::NotifyCurrentUTCDateTime(PCUtc() - COleDateTimeSpan(0, 0, 59, 0));  // replaces, not adds
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentDateTime()), "2006-07-01 11:01:00");
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ClockTest, UnitClockAnHourOffIsNotBelieved)
{
    // A good offset comes first, so that the final 12:00:30 proves the refused values left it
    // alone.
    CClock::NotifyCurrentUTCDateTime(PCUtc() + COleDateTimeSpan(0, 0, 0, 30));
    // Exactly one hour is already too much, in both directions.
    CClock::NotifyCurrentUTCDateTime(PCUtc() + COleDateTimeSpan(0, 1, 0, 0));
    CClock::NotifyCurrentUTCDateTime(PCUtc() - COleDateTimeSpan(0, 1, 0, 0));
    COleDateTime invalid;
    CClock::InvalidateDateTime(invalid);
    // An invalid date is dropped without a log line, so three refused calls leave only two lines.
    CClock::NotifyCurrentUTCDateTime(invalid);
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentDateTime()), "2006-07-01 12:00:30");
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\tWARN\t"), std::string::npos);
    // The difference is a fraction of a day, and one hour is 1/24, or 0.041667.
    EXPECT_NE(lines[0].find("CClock::NotifyCurrentUTCDateTime() Greater than an hour, dblDifference=0.041667"),
        std::string::npos);
}

TEST_F(ClockTest, SyncNeverSetsThePCClockAndKeepsTheOffset)
{
    // The limit is tested from both sides: 20 seconds are passed over in silence and 21 are
    // reported.
    CClock::NotifyCurrentUTCDateTime(PCUtc() + COleDateTimeSpan(0, 0, 0, 20));
    CClock::SyncPCWithUTCDateTime();
    EXPECT_TRUE(LogLines().empty());  // within the tolerance

    CClock::NotifyCurrentUTCDateTime(PCUtc() + COleDateTimeSpan(0, 0, 0, 21));
    CClock::SyncPCWithUTCDateTime();
    CClock::SyncPCWithUTCDateTime();  // the same offset is reported once
    // The sync only reports. The learned 21 seconds are still added to the PC time afterwards.
    EXPECT_EQ(TextOrStatus(CClock::GetUTCCurrentDateTime()), "2006-07-01 12:00:21");
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tINFO\t"), std::string::npos);
    EXPECT_NE(lines[0].find("CClock::SyncPCWithUTCDateTime() PC clock is +21 seconds off"), std::string::npos);
    EXPECT_NE(lines[0].find("2006-07-01 12:00:21 UTC"), std::string::npos);
}

TEST_F(ClockTest, SmartConversionsUseTheRulesOfEachDatesYear)
{
    struct Case {
        COleDateTime from;
        const char* local;
    };
    // London changes at 01:00 UTC on 26 March 2006: one second earlier the time is unchanged, and
    // at that instant it jumps to 02:00. The 1998 row shows that summer time is worked out for the
    // date's own year. The July dates in 1969 and 2106 fall outside the range that is converted,
    // so they come back as they went in.
    const Case toLocal[] = {
        {At(2006, 3, 26, 0, 59, 59), "2006-03-26 00:59:59"},
        {At(2006, 3, 26, 1, 0, 0), "2006-03-26 02:00:00"},
        {At(2006, 1, 15, 12, 0, 0), "2006-01-15 12:00:00"},
        {At(1998, 7, 1, 12, 0, 0), "1998-07-01 13:00:00"},
        {At(1899, 12, 30, 10, 0, 0), "1899-12-30 10:00:00"},  // a time part stays as it is
        {At(1969, 7, 1, 12, 0, 0), "1969-07-01 12:00:00"},
        {At(2106, 7, 1, 12, 0, 0), "2106-07-01 12:00:00"},
    };
    for (const auto& c : toLocal) {
        EXPECT_EQ(TextOrStatus(CClock::ConvertSmartlyFromUTCToLocal(c.from)), c.local) << TextOrStatus(c.from);
        // With true this matches the smart conversion, and with false the date is returned
        // untouched.
        EXPECT_EQ(TextOrStatus(CClock::ConvertUTCTime(c.from, true)), c.local);
        EXPECT_EQ(CClock::ConvertUTCTime(c.from, false), c.from);
    }
    // London shows 01:30 twice that night. The first showing, still in summer time, is taken,
    // which gives 00:30 UTC.
    EXPECT_EQ(TextOrStatus(CClock::ConvertSmartlyFromLocalToUTC(At(2006, 10, 29, 1, 30, 0))), "2006-10-29 00:30:00");
    EXPECT_EQ(TextOrStatus(CClock::ConvertSmartlyFromLocalToUTC(At(2006, 12, 1, 9, 0, 0))), "2006-12-01 09:00:00");
    COleDateTime invalid;
    CClock::InvalidateDateTime(invalid);
    EXPECT_EQ(CClock::ConvertSmartlyFromUTCToLocal(invalid).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(CClock::ConvertSmartlyFromLocalToUTC(invalid).GetStatus(), COleDateTime::invalid);
}

TEST_F(ClockTest, PlainConversionsUseTodaysOffsetForEveryDate)
{
    // The sign tells what to add: 60 minutes come off local time to reach UTC.
    EXPECT_EQ(CClock::GetLocalToUTCMappingInMinutes(), -60);  // the PC's now is in summer time
    EXPECT_EQ(CClock::GetUTCToLocalMappingInMinutes(), 60);
    // The July offset is applied to a January date, giving 13:00 where the smart conversion would
    // leave 12:00.
    EXPECT_EQ(TextOrStatus(CClock::ConvertFromUTCToLocal(At(2006, 1, 15, 12, 0, 0))), "2006-01-15 13:00:00");
    EXPECT_EQ(TextOrStatus(CClock::ConvertFromLocalToUTC(At(2006, 1, 15, 12, 0, 0))), "2006-01-15 11:00:00");
    EXPECT_EQ(CClock::GetTimeZoneString(0), "UTC (Universal Time)");
    EXPECT_EQ(CClock::GetShortTimeZoneString(0), "UTC");
}

TEST(Clock, SecondCountsOfDateTimes)
{
    struct Case {
        COleDateTime dt;
        std::uint32_t seconds;
    };
    // Zero is the answer for dates before 1970 and from 2106 on, but also for 1970-01-01 itself.
    // It cannot be turned back into one date, so the loop skips the return trip for it.
    const Case cases[] = {
        {At(1969, 12, 31, 23, 59, 59), 0},
        {At(2106, 1, 1), 0},
        {At(1970, 1, 1), 0},
        {At(1970, 1, 1, 0, 0, 1), 1},
        {At(2006, 7, 1), 1151712000},
        {At(2105, 12, 31, 23, 59, 59), 4291747199},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CClock::ConvertCOleDateTime2DWORD(c.dt), c.seconds) << TextOrStatus(c.dt);
        if (c.seconds != 0) {
            EXPECT_EQ(CClock::ConvertDWORD2COleDateTime(c.seconds), c.dt) << c.seconds;
        }
    }
    COleDateTime invalid;
    CClock::InvalidateDateTime(invalid);
    EXPECT_EQ(CClock::ConvertCOleDateTime2DWORD(invalid), 0u);

    // These ids count seconds from 2000-01-01, which is 946684800 seconds after 1970. One day and
    // one second later gives 86401.
    EXPECT_EQ(CClock::GenerateTimeStampId(At(2000, 1, 1)), 0u);
    EXPECT_EQ(CClock::GenerateTimeStampId(At(2000, 1, 2, 0, 0, 1)), 86401u);
    EXPECT_EQ(CClock::GenerateTimeStampId(At(2006, 7, 1, 12, 0, 0)), 1151755200u - 946684800u);
}

TEST(Clock, ConstantsAndSafeDates)
{
    EXPECT_EQ(TextOrStatus(CClock::GetSafeDateInPast()), "1999-01-01 00:00:00");
    EXPECT_EQ(TextOrStatus(CClock::GetSafeDateInFuture()), "2100-01-01 00:00:00");
    EXPECT_EQ(TextOrStatus(CClock::GetEndOfDayTime()), "1999-01-01 23:59:59");
    // Both values are fractions of a day: 1.5e-6 is about 0.13 seconds, a little more than the 100
    // ms below it.
    EXPECT_DOUBLE_EQ(CClock::GetFloatingPointAllowance(), 1.5e-6);
    EXPECT_DOUBLE_EQ(CClock::Get100MsFraction(), 1.1574074074074074e-6);
    EXPECT_EQ(CClock::GetHoursInWeek(), 168);
    EXPECT_EQ(CClock::GetSecondsInYear(), 31536000u);
}

TEST(Clock, MidnightsAndDays)
{
    const COleDateTime midnight = At(2006, 3, 1);
    const COleDateTime morning = At(2006, 3, 1, 10, 30, 15);
    EXPECT_TRUE(CClock::IsMidnight(midnight));
    EXPECT_FALSE(CClock::IsMidnight(morning));
    // GetMidnight rounds up: a midnight stays as it is, while 10:30 goes to the following one.
    // GetNextMidnight moves on a whole day even from a midnight.
    EXPECT_EQ(CClock::GetMidnight(midnight), midnight);
    EXPECT_EQ(CClock::GetNextMidnight(midnight), At(2006, 3, 2));
    EXPECT_EQ(CClock::GetMidnight(morning), At(2006, 3, 2));
    EXPECT_EQ(CClock::GetDateOnly(morning), midnight);
    EXPECT_EQ(TextOrStatus(CClock::GetTimeOnly(morning)), "1899-12-30 10:30:15");
    EXPECT_EQ(CClock::AddOneDayToDateTime(morning), At(2006, 3, 2, 10, 30, 15));
    EXPECT_EQ(CClock::SubtractOneDayFromDateTime(morning), At(2006, 2, 28, 10, 30, 15));
    EXPECT_EQ(CClock::AddDaysToDateTime(morning, 31), At(2006, 4, 1, 10, 30, 15));
    COleDateTime end = morning;
    CClock::SetTimeToEndOfDay(end);
    EXPECT_EQ(TextOrStatus(end), "2006-03-01 23:59:59");
    // 10 hours and 30 minutes make 630 and the 15 seconds are dropped; in seconds the same time is
    // 36000 + 1800 + 15.
    EXPECT_EQ(CClock::GetMinuteOfDay(morning), 630);
    EXPECT_EQ(CClock::GetSecondsInTimePart(morning), 37815u);
    EXPECT_EQ(TextOrStatus(CClock::CombineDateAndTime(At(2007, 5, 6, 23, 0, 0), morning)), "2007-05-06 10:30:15");
    EXPECT_EQ(TextOrStatus(CClock::MakeTimePartFromSeconds(3661)), "1899-12-30 01:01:01");
    // 90061 seconds are a day plus 01:01:01, too long for a time of day. The result is invalid and
    // does not wrap around.
    EXPECT_EQ(CClock::MakeTimePartFromSeconds(90061).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(TextOrStatus(CClock::Equalize(COleDateTime(morning.m_dt + 0.4 * CClock::GetSecondFraction()))),
        "2006-03-01 10:30:15");
    // The stray 0.4 seconds are rounded away, and the result compares equal to the date it came
    // from.
    EXPECT_EQ(CClock::Equalize(COleDateTime(morning.m_dt + 0.4 * CClock::GetSecondFraction())), morning);
}

TEST(Clock, TimeComparisonsWithTheAllowance)
{
    const COleDateTime ten = At(2006, 3, 1, 10, 0, 0);
    const COleDateTime tenPointOne = COleDateTime(ten.m_dt + CClock::Get100MsFraction());
    const COleDateTime tenPointTwo = COleDateTime(ten.m_dt + 2 * CClock::Get100MsFraction());
    // 0.1 seconds lies within the allowance and 0.2 does not. The dates are ignored, so 10:00 in
    // another year matches too.
    EXPECT_TRUE(CClock::AreTimesSameToOneSecond(ten, tenPointOne));
    EXPECT_FALSE(CClock::AreTimesSameToOneSecond(ten, tenPointTwo));
    EXPECT_TRUE(CClock::AreTimesSameToOneSecond(ten, At(2007, 8, 9, 10, 0, 0)));
    // Equal times of day count as after and not as before, so the two functions are not mirror
    // images. The date function below treats equal days the same way.
    EXPECT_TRUE(CClock::Is1stTimeAfter2ndTime(ten, At(1999, 1, 1, 10, 0, 0)));
    EXPECT_FALSE(CClock::Is1stTimeBefore2ndTime(ten, At(1999, 1, 1, 10, 0, 0)));
    EXPECT_TRUE(CClock::Is1stTimeBefore2ndTime(At(2007, 1, 1, 9, 0, 0), ten));
    EXPECT_TRUE(CClock::Is1stDateAfter2ndDate(ten, At(2006, 3, 1, 23, 0, 0)));
    EXPECT_TRUE(CClock::Is1stDateBefore2ndDate(ten, At(2006, 3, 2)));
    EXPECT_NEAR(CClock::GetTimeDifference(ten, At(2001, 1, 1, 11, 0, 0)), CClock::GetHourFraction(), 1e-9);

    struct Case {
        double seconds;
        long expected;
    };
    // Part seconds are cut towards zero, so 2.5 gives 2 and -2.5 gives -2. Whole counts must still
    // come out exact although day fractions are inexact in binary: 3 must not drop to 2.
    const Case spans[] = {{2.5, 2}, {-2.5, -2}, {3, 3}, {-3, -3}, {0, 0}, {86400 * 3 + 1, 259201}};
    for (const auto& c : spans) {
        const COleDateTime later(ten.m_dt + c.seconds * CClock::GetSecondFraction());
        EXPECT_EQ(CClock::GetDifferenceInSeconds(ten, later), c.expected) << c.seconds;
    }
    EXPECT_EQ(CClock::GetDifferenceInSeconds(At(2006, 3, 1, 10, 0, 3), ten), -3);
}

}  // namespace

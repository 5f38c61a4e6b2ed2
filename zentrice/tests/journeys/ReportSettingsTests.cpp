// Report settings records, percentages and shift windows.

#include <gtest/gtest.h>

#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"

namespace {
namespace report_settings_cases {

namespace {

// Checks the settings that a report carries and the shift arithmetic that goes with them. The
// settings tests cover which times are kept, how names are looked up and how percentages are
// rounded. The shift tests reduce a start and an end to times of day, then ask which shift a
// moment belongs to and where a shift boundary cuts an interval. Most tests walk a table of cases,
// and the output variables start with odd values so that an untouched result stands out.
COleDateTime T(int day, int hour, int minute = 0, int month = 3) { return COleDateTime(2006, month, day, hour, minute, 0); }

CReportDisplayInfo Display(bool usesTimes, bool usesShift, bool local = false)
{
    // The dates, the times of day and the shift all use different hours (0, 8 and 17, 6 and 14),
    // so a getter that returned the wrong pair would be noticed.
    return CReportDisplayInfo(T(1, 0), T(7, 0), T(1, 8), T(7, 17), T(1, 6), T(1, 14), usesTimes, usesShift, local,
        NOrbelMetrics::eDistanceKilometres, NOrbelMetrics::eFluidLitres, NOrbelMetrics::eFuelEconomyLitresPer100Km,
        NOrbelMetrics::eOdometerKilometres, NOrbelMetrics::eTemperatureCelsius);
}

bool IsStandardInvalid(const COleDateTime& time)
{
    // The status alone is not enough, because a COleDateTime can be marked invalid and still hold
    // its old value.
    return time.GetStatus() == COleDateTime::invalid && time.m_dt == 0.0;
}

}  // namespace

// Switching off the shift or the times clears what was passed to the constructor, while the
// period's dates remain. A default-constructed object is different: its shift start has a valid
// status and its title is empty.
TEST(ReportDisplayInfo, UnusedShiftAndTimesAreStandardInvalid)
{
    const CReportDisplayInfo neither = Display(false, false);
    EXPECT_TRUE(IsStandardInvalid(neither.GetShiftStartTime()));
    EXPECT_TRUE(IsStandardInvalid(neither.GetShiftEndTime()));
    EXPECT_TRUE(IsStandardInvalid(neither.GetAnalysisPeriodStartTime()));
    EXPECT_TRUE(IsStandardInvalid(neither.GetAnalysisPeriodEndTime()));
    EXPECT_EQ(neither.GetAnalysisPeriodStartDate(), T(1, 0));

    const CReportDisplayInfo both = Display(true, true);
    EXPECT_EQ(both.GetShiftStartTime(), T(1, 6));
    EXPECT_EQ(both.GetAnalysisPeriodEndTime(), T(7, 17));
    EXPECT_EQ(both.GetTitle(), "Orbel");
    EXPECT_EQ(both.GetDisplayMode(), CReportDisplayInfo::eDisplayDetailed);
    EXPECT_EQ(both.GetIdlingDisplayMode(), 3);
    // The units go in as enumerators and are read back as plain numbers, 52 for kilometres and 92
    // for Celsius.
    EXPECT_EQ(both.GetDistanceUnits(), 52);
    EXPECT_EQ(both.GetTemperatureUnits(), 92);

    const CReportDisplayInfo standard;
    EXPECT_EQ(standard.GetTitle(), "");
    EXPECT_EQ(standard.GetShiftStartTime().GetStatus(), COleDateTime::valid);
}

TEST(ReportDisplayInfo, NamesAndDrivers)
{
    CReportDisplayInfo info = Display(false, false);
    // PIN 12 appears twice and the first entry wins. An unknown PIN gives an empty name, not an
    // error.
    info.SetDriverInfo({CDriverDetails(12, "Ann"), CDriverDetails(7, "Bob"), CDriverDetails(12, "Second Ann")});
    EXPECT_EQ(info.GetDriverName(12), "Ann");
    EXPECT_EQ(info.GetDriverName(99), "");

    info.SetNameInfo({{1, "one"}, {2, "two"}});
    // A second call merges with the first: name 1 stays, name 2 is replaced and name 3 is added.
    info.SetNameInfo({{2, "TWO"}, {3, "three"}});
    EXPECT_EQ(info.GetName(1), "one");
    EXPECT_EQ(info.GetName(2), "TWO");
    EXPECT_EQ(info.GetName(3), "three");
    EXPECT_EQ(info.GetName(4), "");

    const CReportDisplayInfo copy = info;
    EXPECT_EQ(copy.GetName(3), "three");
    EXPECT_EQ(copy.GetDriverName(7), "Bob");
}

// Even with local time switched on, a time that is invalid or null must come back with the same
// value and status. With local time off, a valid time is also returned unchanged.
TEST(ReportDisplayInfo, ConvertForUserLeavesInvalidTimesAlone)
{
    const CReportDisplayInfo local = Display(false, false, true);
    for (auto status : {COleDateTime::invalid, COleDateTime::null}) {
        COleDateTime time = T(2, 10);
        time.SetStatus(status);
        const COleDateTime converted = local.ConvertForUser(time);
        EXPECT_EQ(converted.m_dt, time.m_dt);
        EXPECT_EQ(converted.GetStatus(), status);
    }
    EXPECT_EQ(Display(false, false, false).ConvertForUser(T(2, 10)), T(2, 10));
}

// A whole of 0 gives 0, so there is no division by zero. A negative part gives -1 as a marker for
// unknown.
TEST(ReportDisplayInfo, Percentages)
{
    const struct {
        double part, whole, percent;
    } cases[] = {{5, 0, 0}, {-1, 10, -1}, {5, 20, 25}, {0, 10, 0}};
    for (const auto& c : cases) {
        // Starts at 99, a value that no case expects, so a call that wrote nothing would fail.
        double percent = 99;
        CReportDisplayInfo::GetPercentage(c.part, c.whole, percent);
        EXPECT_EQ(percent, c.percent) << c.part << "/" << c.whole;
    }
}

// Each share is rounded first, and a sum other than 100 is then corrected on the single largest
// value. With 1, 1, 1, 0 the shares sum to 99, but three values tie, so the result stays at 99.
// The function returns true in that case too, and also when all the inputs are zero.
TEST(ReportDisplayInfo, FiddledPercentagesAddUpTo100)
{
    const struct {
        double a, b, c, d;
        std::vector<double> expected;
        bool nudged;
    } cases[] = {
        {1, 1, 1, 0, {33, 33, 33, 0}, true},   // no single largest value takes the difference
        {2, 1, 0, 0, {67, 33, 0, 0}, false},
        {0, 0, 0, 0, {0, 0, 0, 0}, true},
        {1, 1, 1, 3, {17, 17, 17, 49}, true},  // 17+17+17+50 = 101: the largest gives one back
        {5, 3, 1, 1, {50, 30, 10, 10}, false},
    };
    for (const auto& c : cases) {
        std::vector<double> out(4, -5);
        EXPECT_EQ(CReportDisplayInfo::GetFiddledPercentages(c.a, c.b, c.c, c.d, out[0], out[1], out[2], out[3]),
            c.nudged)
            << c.a << "," << c.b << "," << c.c << "," << c.d;
        EXPECT_EQ(out, c.expected) << c.a << "," << c.b << "," << c.c << "," << c.d;
    }
    // A negative input is refused before anything is written. The false returned here is the same
    // value as for shares that already add up to 100, so the return value alone does not show a
    // refusal.
    double untouched[4] = {7, 7, 7, 7};
    EXPECT_FALSE(CReportDisplayInfo::GetFiddledPercentages(1, -1, 1, 1, untouched[0], untouched[1], untouched[2],
        untouched[3]));
    EXPECT_EQ(untouched[1], 7);
}

TEST(ReportCalculationInfo, Defaults)
{
    const CReportCalculationInfo info;
    EXPECT_EQ(info.GetSecondsBetweenFixes(), 0);
    EXPECT_EQ(info.GetDistanceCalculationMethod(), 3);
    EXPECT_EQ(info.GetGeofenceCalculationMethod(), 0);
    EXPECT_EQ(info.GetPositionReportReductionType(), 0);
}

TEST(Shift, OverMidnightAndInactive)
{
    const CShift night(T(1, 22), T(2, 6), true, true);
    EXPECT_TRUE(night.GetGoesOverMidnight());
    EXPECT_TRUE(night.GetIsIncluded());
    EXPECT_EQ(night.GetStartShiftTimeOnly(), CClock::GetTimeOnly(T(1, 22)));
    EXPECT_FALSE(CShift(T(1, 8), T(1, 17), true, true).GetGoesOverMidnight());

    // The last argument makes the shift inactive, and this overrides the rest: the shift is not
    // included although the third argument is true, and its times are null instead of 22:00 and
    // 06:00.
    const CShift inactive(T(1, 22), T(2, 6), true, false);
    EXPECT_FALSE(inactive.GetIsActive());
    EXPECT_FALSE(inactive.GetIsIncluded());
    EXPECT_FALSE(inactive.GetGoesOverMidnight());
    EXPECT_EQ(inactive.GetStartShift().GetStatus(), COleDateTime::null);
    EXPECT_EQ(inactive.GetEndShiftTimeOnly().GetStatus(), COleDateTime::null);
}

// Only the times of day count; the dates in March are replaced by 1 January 1970. An end that is
// not later than the start moves to 2 January, so 22:00 to 06:00 lasts 8 hours, and 08:00 to 08:00
// lasts 24 hours and is a whole day.
TEST(ShiftInfo, DayWindowLiesOnTheReferenceDay)
{
    const struct {
        COleDateTime start, end;
        COleDateTime windowStart, windowEnd;
        bool wholeDay;
    } cases[] = {
        {T(1, 22), T(2, 6), COleDateTime(1970, 1, 1, 22, 0, 0), COleDateTime(1970, 1, 2, 6, 0, 0), false},
        {T(1, 8), T(1, 17), COleDateTime(1970, 1, 1, 8, 0, 0), COleDateTime(1970, 1, 1, 17, 0, 0), false},
        {T(1, 8), T(1, 8), COleDateTime(1970, 1, 1, 8, 0, 0), COleDateTime(1970, 1, 2, 8, 0, 0), true},
    };
    for (const auto& c : cases) {
        CShiftInfo shift(CChunk(c.start, c.end));
        EXPECT_EQ(shift.GetDayWindow().GetStart(), c.windowStart);
        EXPECT_EQ(shift.GetDayWindow().GetEnd(), c.windowEnd);
        EXPECT_EQ(shift.IsWholeDay(), c.wholeDay);
        EXPECT_EQ(shift.GetStartTimeOfDay(), CClock::GetTimeOnly(c.start));
    }
}

// A moment after midnight belongs to the shift that began the evening before: 02:00 on the 3rd
// gives 22:00 on the 2nd. A whole-day shift contains every moment, so 07:00 on the 3rd still
// belongs to the shift from 08:00 on the 2nd.
TEST(ShiftInfo, ShiftStartOfAMoment)
{
    CShiftInfo night(CChunk(T(1, 22), T(2, 6)));
    CShiftInfo day(CChunk(T(1, 8), T(1, 17)));
    CShiftInfo whole(CChunk(T(1, 8), T(1, 8)));
    const struct {
        IShiftInfo* shift;
        COleDateTime time;
        bool inside;
        COleDateTime start;
    } cases[] = {
        {&night, T(3, 2), true, T(2, 22)},
        {&night, T(3, 12), false, COleDateTime(0.0)},
        {&night, T(3, 22), true, T(3, 22)},  // the start is inside
        {&night, T(3, 6), false, COleDateTime(0.0)},  // the end is not
        {&day, T(3, 8), true, T(3, 8)},
        {&day, T(3, 16, 59), true, T(3, 8)},
        {&day, T(3, 17), false, COleDateTime(0.0)},
        {&whole, T(3, 7), true, T(2, 8)},
        {&whole, T(3, 9), true, T(3, 8)},
    };
    for (const auto& c : cases) {
        // Outside a shift the output is set to 0.0 and not left alone, which the starting value of
        // 5.0 makes visible.
        COleDateTime start(5.0);
        EXPECT_EQ(c.shift->GetShiftStart(c.time, start), c.inside) << c.time.Format("%d %H:%M");
        EXPECT_EQ(start, c.start) << c.time.Format("%d %H:%M");
        // The chunk form has no separate flag for "outside", so callers must recognise the 0.0
        // time instead.
        EXPECT_EQ(c.shift->GetShiftStartOfChunk(CChunk(c.time, c.time)), c.start);
    }
}

// Both the start and the end of a shift count as boundaries, on each day the interval touches, and
// the earliest one inside is returned. From 12:00 on the 3rd to 12:00 on the 4th, the end at 17:00
// comes before the next start at 08:00. For the night shift, 05:00 to 23:00 contains 06:00 and
// 22:00, and 06:00 is the answer.
TEST(ShiftInfo, BoundaryStrictlyInsideAnInterval)
{
    CShiftInfo day(CChunk(T(1, 8), T(1, 17)));
    CShiftInfo night(CChunk(T(1, 22), T(2, 6)));
    const struct {
        IShiftInfo* shift;
        COleDateTime start, end;
        bool found;
        COleDateTime boundary;
    } cases[] = {
        {&day, T(3, 7), T(3, 9), true, T(3, 8)},
        {&day, T(3, 8), T(3, 9), false, COleDateTime(0.0)},  // at the start is not inside
        {&day, T(3, 7), T(3, 8), false, COleDateTime(0.0)},
        {&day, T(3, 16), T(3, 18), true, T(3, 17)},
        {&day, T(3, 7), T(3, 18), true, T(3, 8)},  // the earlier of the two
        {&day, T(3, 12), T(4, 12), true, T(3, 17)},  // the end comes first
        {&night, T(3, 5), T(3, 23), true, T(3, 6)},
        {&day, T(3, 9), T(3, 16), false, COleDateTime(0.0)},
    };
    for (const auto& c : cases) {
        // Reset for every case, so a boundary found in one case cannot pass as the result of the
        // next.
        COleDateTime boundary(5.0);
        EXPECT_EQ(c.shift->GetShiftBoundaryInside(CChunk(c.start, c.end), boundary), c.found)
            << c.start.Format("%d %H:%M");
        EXPECT_EQ(boundary, c.boundary) << c.start.Format("%d %H:%M");
    }
}

}  // namespace report_settings_cases
}  // namespace

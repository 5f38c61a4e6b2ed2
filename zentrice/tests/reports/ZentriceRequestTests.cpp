// Report requests: the internal periods and shift windows of the three
// factories (in UTC and in a zone with summer time), and the callbacks'
// neutral results when none is registered.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "../../../shared/tests/time/ZoneTestSupport.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"

namespace {

// Summer time (one hour ahead) from the last Sunday of March to the last
// Sunday of October.
const char* const kLondon = "GMT0BST,M3.5.0/1,M10.5.0";

COleDateTime Dt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(year, month, day, hour, minute, 0);
}
// A bare time of day sits on 30 December 1899, the zero date of COleDateTime.
COleDateTime Time(int hour, int minute = 0) { return COleDateTime(1899, 12, 30, hour, minute, 0); }
// Shift windows are expressed in March 1988, with the 21st as the reference day; a window can
// begin on the 20th or end on the 22nd.
COleDateTime Ref(int day, int hour, int minute = 0) { return Dt(1988, 3, day, hour, minute); }

// Compares the formatted text, not the floating-point values underneath, so differences too small
// to show do not fail a test.
void ExpectChunk(const CChunk& chunk, const COleDateTime& start, const COleDateTime& end)
{
    EXPECT_EQ(chunk.GetStart().Format(), start.Format());
    EXPECT_EQ(chunk.GetEnd().Format(), end.Format());
}

// The day matters only for the clock rules: it decides whether a local shift is converted by the
// summer or the winter offset.
struct SShiftCase {
    const char* zone;
    COleDateTime day;  // the analysis period's first day
    int startHour, startMinute, endHour, endMinute;
    bool local;
    COleDateTime windowStart, windowEnd;
};

TEST(ZentriceRequest, UserDialogShiftWindowsLieOnTheReferenceDay)
{
    // An end at or before the start falls on the next day, so 22:00 to 06:00 ends on the 22nd.
    // Local times then move to UTC: in July 00:30 to 08:00 becomes 23:30 on the 20th to 07:00 on
    // the 21st, while the January shift keeps its hours.
    const SShiftCase cases[] = {
        {"UTC0", Dt(2005, 3, 1), 22, 0, 6, 0, false, Ref(21, 22), Ref(22, 6)},
        {"UTC0", Dt(2005, 3, 1), 6, 0, 22, 0, false, Ref(21, 6), Ref(21, 22)},
        {kLondon, Dt(2005, 7, 1), 22, 0, 6, 0, true, Ref(21, 21), Ref(22, 5)},
        {kLondon, Dt(2005, 7, 1), 0, 30, 8, 0, true, Ref(20, 23, 30), Ref(21, 7)},
        {kLondon, Dt(2005, 1, 10), 22, 0, 6, 0, true, Ref(21, 22), Ref(22, 6)},
        {kLondon, Dt(2005, 7, 1), 8, 0, 8, 0, true, Ref(21, 7), Ref(22, 7)},  // 24 hours: converted too
    };
    for (const SShiftCase& c : cases) {
        // Set before the request is built, because the conversion to UTC happens inside the
        // factory.
        kovra_test::ScopedZone zone(c.zone);
        const CChunk period(c.day, CClock::AddOneDayToDateTime(c.day));
        const CChunk shift(Time(c.startHour, c.startMinute), Time(c.endHour, c.endMinute));
        const CZentrice request = CZentrice::UserDialogFormat("unit", period, shift, c.local);
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.Format() + " " + std::to_string(c.startHour));
        ExpectChunk(request.GetShiftWindow(), c.windowStart, c.windowEnd);
    }
}

TEST(ZentriceRequest, UserDialogKeepsWhatWasEntered)
{
    kovra_test::ScopedZone zone(kLondon);
    const CChunk period(Dt(2005, 7, 1), Dt(2005, 7, 3));
    const CChunk shift(Time(8), Time(17));
    const CZentrice request = CZentrice::UserDialogFormat("unit", period, shift, true);
    // Local midnights in July are 23:00 UTC on the day before, so both ends move back one hour.
    ExpectChunk(request.GetAnalysisPeriod(), Dt(2005, 6, 30, 23), Dt(2005, 7, 2, 23));
    // The user's period stays in local time, and its end is shown as the last day included: the
    // entered end, midnight on 3 July, becomes 2 July.
    ExpectChunk(request.GetUserAnalysisPeriod(), Dt(2005, 7, 1), Dt(2005, 7, 2));  // whole days: 1 to 2 July
    ExpectChunk(request.GetUserShift(), Time(8), Time(17));
    EXPECT_TRUE(request.IsUsedLocalTime());
    EXPECT_EQ(request.GetSubjectName(), "unit");
}

TEST(ZentriceRequest, ReportCentrePeriodsFromDateAndTimeFields)
{
    kovra_test::ScopedZone zone("UTC0");
    // With the first flag false only the dates count: the 15:00 on the end date and the 08:00 and
    // 17:00 fields are ignored, and the period runs to the midnight after 3 March. With the second
    // flag false there is no shift, so the window is the full reference day.
    const CZentrice days = CZentrice::ReportCentreFormat("fleet", Dt(2005, 3, 1), Dt(2005, 3, 3, 15), Time(8),
                                                         Time(17), Time(0), Time(0), false, false, false);
    ExpectChunk(days.GetAnalysisPeriod(), Dt(2005, 3, 1), Dt(2005, 3, 4));
    ExpectChunk(days.GetShiftWindow(), Ref(21, 0), Ref(22, 0));
    // With the first flag true the first pair of times is joined to the dates, giving 08:00 on 1
    // March to 17:00 on 3 March, with no widening to whole days.
    const CZentrice times = CZentrice::ReportCentreFormat("fleet", Dt(2005, 3, 1), Dt(2005, 3, 3), Time(8),
                                                          Time(17), Time(0), Time(0), true, false, false);
    ExpectChunk(times.GetAnalysisPeriod(), Dt(2005, 3, 1, 8), Dt(2005, 3, 3, 17));
    // The display record is the report centre's; the user's period and
    // shift stay empty.
    EXPECT_EQ(times.GetDisplayInfo().GetDistanceUnits(), 51);
    EXPECT_EQ(times.GetDisplayInfo().GetTemperatureUnits(), 92);
    // An empty chunk has both ends at the zero date.
    ExpectChunk(times.GetUserShift(), COleDateTime(0.0), COleDateTime(0.0));
}

// The shift of a report over winter days is converted by winter's offset,
// even when the report is made in summer (and the reverse).
TEST(ZentriceRequest, ReportCentreShiftFollowsTheRulesOfTheAnalysisDates)
{
    kovra_test::ScopedZone zone(kLondon);
    struct SCase {
        std::time_t now;
        COleDateTime day;
        COleDateTime windowStart, windowEnd, periodStart;
    };
    const std::time_t july = 1120219200;   // 1 July 2005 12:00 UTC
    const std::time_t january = 1105531200;  // 12 January 2005 12:00 UTC
    // The clock and the analysed day are set in opposite seasons. The January day keeps 08:00 to
    // 17:00 although it is July now; the July day gives 07:00 to 16:00 and starts at 23:00 UTC the
    // evening before, although it is January now.
    const SCase cases[] = {
        {july, Dt(2005, 1, 10), Ref(21, 8), Ref(21, 17), Dt(2005, 1, 10)},
        {january, Dt(2005, 7, 4), Ref(21, 7), Ref(21, 16), Dt(2005, 7, 3, 23)},
    };
    for (const SCase& c : cases) {
        // The time is captured by value, so the source does not depend on the loop variable.
        CClock::SetPCTimeSource([now = c.now] { return now; });
        const CZentrice request = CZentrice::ReportCentreFormat("unit", c.day, c.day, Time(0), Time(0), Time(8),
                                                                Time(17), false, true, true);
        ExpectChunk(request.GetShiftWindow(), c.windowStart, c.windowEnd);
        EXPECT_EQ(request.GetAnalysisPeriod().GetStart().Format(), c.periodStart.Format());
    }
    // The time source is shared by the whole process; clearing it keeps the January time from
    // reaching later tests.
    CClock::SetPCTimeSource({});
}

// Without a shift, local days keep a 24-hour window on every day around
// the clock changes (27 March and 30 October 2005 in London): both ends are
// converted by one day's rules.
TEST(ZentriceRequest, ReportCentreWholeDayWindowStaysADayAcrossClockChanges)
{
    kovra_test::ScopedZone zone(kLondon);
    // Converting each end by its own day's offset would give 23 hours for 27 March (00:00 to 23:00
    // UTC) and 25 hours for 30 October (23:00 UTC the evening before to 00:00 UTC on the 31st).
    for (const COleDateTime& day : {Dt(2005, 3, 25), Dt(2005, 3, 26), Dt(2005, 3, 27), Dt(2005, 10, 29),
                                    Dt(2005, 10, 30)}) {
        const CZentrice request = CZentrice::ReportCentreFormat("unit", day, day, Time(0), Time(0), Time(0),
                                                                Time(0), false, false, true);
        const CChunk& window = request.GetShiftWindow();
        // One day is 1.0 in m_dt; the tolerance, under a tenth of a millisecond, only absorbs
        // floating-point rounding.
        EXPECT_NEAR(window.GetEnd().m_dt - window.GetStart().m_dt, 1.0, 1e-9) << day.Format();
    }
}

TEST(ZentriceRequest, InternalAnalysisPeriodsWidenToWholeDays)
{
    CChunk read;
    CChunk trip;
    // The request first covers whole days, 1 March to midnight on 4 March. The read period adds
    // two days on each side, giving 27 February to 6 March; the trip period starts at the same
    // point but ends one day later.
    EXPECT_TRUE(CZentrice::CreateInternalAnalysisPeriods(CChunk(Dt(2005, 3, 1, 10), Dt(2005, 3, 3, 12)), read, trip));
    ExpectChunk(read, Dt(2005, 2, 27), Dt(2005, 3, 6));
    ExpectChunk(trip, Dt(2005, 2, 27), Dt(2005, 3, 7));
}

TEST(ZentriceRequest, SettingsAndUnregisteredCallbacks)
{
    CZentrice request;
    EXPECT_EQ(request.GetSubjectName(), "Unknown");
    EXPECT_EQ(request.GetFileCreationPath(), "\\C:");
    request.SetFileCreationPath("/tmp/report.sqlite");
    // An empty path is ignored, so the earlier one stays in force.
    request.SetFileCreationPath("");
    EXPECT_EQ(request.GetFileCreationPath(), "/tmp/report.sqlite");
    request.SetSecondsBetweenFixExtract(30);
    EXPECT_EQ(request.GetCalculationInfo().GetSecondsBetweenFixes(), 30);
    request.SetDriverInfo({CDriverDetails(1234, "Ann")});
    EXPECT_EQ(request.GetDisplayInfo().GetDriverName(1234), "Ann");
    // 30 February does not exist, so the end date is invalid and the period is refused.
    EXPECT_FALSE(CZentrice::CheckOK_AnalysisPeriodFromUser(COleDateTime(), COleDateTime(2005, 2, 30, 0, 0, 0)));
    EXPECT_TRUE(CZentrice::CheckOK_ShiftPeriodFromUser(COleDateTime(), COleDateTime()));

    // The callbacks are registered for the whole process, so they are cleared first to reach the
    // unregistered state whatever ran before.
    CZentrice::SetUpdateProgressBarFuncPtr(nullptr, nullptr);
    CZentrice::SetQueueFlushingFuncPtr(nullptr, nullptr);
    CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
    std::string address = "x";
    std::string postcode = "y";
    // Returns false but still overwrites both strings, so the old x and y must be gone.
    EXPECT_FALSE(CZentrice::GetAddressAndPostcode_Caller(51.5, -0.1, address, postcode));
    EXPECT_EQ(address, "Address Not Setup");
    EXPECT_EQ(postcode, "Not Setup");
    EXPECT_FALSE(CZentrice::UpdateProgressBarDisplay_Caller("Preparing Data", 0));
    EXPECT_FALSE(CZentrice::FlushPendingUnitData_Caller("unit"));

    // Static, so the lambda can use it without a capture; a lambda with captures would not convert
    // to a plain function pointer.
    static std::string flushed;
    CZentrice::SetQueueFlushingFuncPtr([](void* context, const std::string& unit) {
        flushed = *static_cast<std::string*>(context) + unit;
    }, &address);
    EXPECT_TRUE(CZentrice::FlushPendingUnitData_Caller("U1"));
    // The context points at address, which by now holds the text from the failed lookup, so the
    // result shows that both the context and the unit name were passed on.
    EXPECT_EQ(flushed, "Address Not SetupU1");
    // The registered context is a local string, so it must be unregistered before the test returns
    // and the pointer dangles.
    CZentrice::SetQueueFlushingFuncPtr(nullptr, nullptr);
}

}  // namespace

// Shift days, driving, standing and idling times and the totals the journey
// builder works out over its entries. Records start at 08:00 on 1 March
// 2005 (minute 0); the analysis runs from 07:00 (minute -60) to 18:00
// (minute 600) unless a case says otherwise.
#include <gtest/gtest.h>

#include "drevant/extraction/journeys/JEntryCreator.h"
#include "drevant/tests/extraction/JourneyTestSupport.h"
#include "zentrice/journeys/ReportSettings.h"

namespace {

using journey_test::kNoShift;
using journey_test::Minute;
using journey_test::SameMoment;
using journey_test::Script;
using journey_test::SJourneyEntries;

// 06:00 to 18:00, and 22:00 to 06:00 over midnight.
const CShift kDayShift(COleDateTime(2005, 3, 1, 6, 0, 0), COleDateTime(2005, 3, 1, 18, 0, 0), true, true);
const CShift kNightShift(COleDateTime(2005, 3, 1, 22, 0, 0), COleDateTime(2005, 3, 2, 6, 0, 0), true, true);

SJourneyEntries BuildShiftEntries(const std::string& script, const CShift& shift = kNoShift, double from = -60,
                                  double to = 600)
{
    SJourneyEntries built;
    built.messages = Script(script, from, to);
    built.creator = std::make_unique<CJEntryCreator>(*built.messages, 2, false, true, shift);
    return built;
}

TEST(JourneyShiftDays, WindowOfTheIgnitionOnsDay)
{
    const COleDateTime zero;
    const struct {
        const char* name;
        const char* script;
        const CShift& shift;
        double from;
        COleDateTime start, end;
        bool within;
    } cases[] = {
        // 02:00 on 2 March: the night shift of 1 March.
        {"after midnight", ">1080 N F:100", kNightShift, -60, COleDateTime(2005, 3, 1, 22, 0, 0),
         COleDateTime(2005, 3, 2, 6, 0, 0), true},
        // 23:00 on 1 March: that night's shift into 2 March.
        {"before midnight", ">900 N F:100", kNightShift, -60, COleDateTime(2005, 3, 1, 22, 0, 0),
         COleDateTime(2005, 3, 2, 6, 0, 0), true},
        // 02:00 on 2 March with the analysis from 2 March: the window
        // starts the day before, so the journey is outside the shift.
        {"window before the analysis", ">1080 N F:100", kNightShift, 960, zero, zero, false},
        {"outside the day shift", ">660 N F:100", kDayShift, -60, zero, zero, false},
        // No shift: every journey is within, its window 00:00 of its day.
        {"inactive", "N F:100", kNoShift, -60, COleDateTime(2005, 3, 1, 0, 0, 0), COleDateTime(2005, 3, 1, 0, 0, 0),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SJourneyEntries b = BuildShiftEntries(c.script, c.shift, c.from, 2000);
        ASSERT_EQ(b.Count(), 1u);
        EXPECT_TRUE(SameMoment(b.At(0).GetShiftStart(), c.start)) << b.At(0).GetShiftStart().Format();
        EXPECT_TRUE(SameMoment(b.At(0).GetShiftEnd(), c.end)) << b.At(0).GetShiftEnd().Format();
        EXPECT_EQ(b.At(0).GetIsWithinShift(), c.within);
    }
}

TEST(JourneyShiftDays, EntryWithoutIgnitionOnTakesTheWindowBeforeIt)
{
    const SJourneyEntries b = BuildShiftEntries("N f5 f0 f0 f0 F:100 f5 f0 f0 f0", kDayShift);
    ASSERT_EQ(b.Count(), 2u);
    EXPECT_TRUE(SameMoment(b.At(1).GetShiftStart(), COleDateTime(2005, 3, 1, 6, 0, 0)));
    EXPECT_TRUE(b.At(1).GetIsWithinShift());
}

TEST(JourneyTimes, DrivingFromStartToStopOrTheAnalysisBounds)
{
    const struct {
        const char* script;
        std::int32_t seconds;
    } cases[] = {
        {"f5 f0 f0 f0", 60},             // stop - start
        {"f5 f5", 600 * 60},             // still moving: analysis end - start
        {"N F:0", 0},                    // neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(BuildShiftEntries(c.script).At(0).GetDrivingTimeSeconds(), c.seconds);
    }
}

TEST(JourneyTimes, StandingWithoutIgnitionDataComesFromTheGapsAndBounds)
{
    const SJourneyEntries b = BuildShiftEntries("f5 f0 f0 f0 f5 f0 f0 f0");
    ASSERT_EQ(b.Count(), 2u);
    EXPECT_EQ(b.At(0).GetStandingTimeSeconds(), (60 + 3) * 60);  // from 07:00, then to the next start
    EXPECT_EQ(b.At(1).GetStandingTimeSeconds(), (600 - 5) * 60);  // to the analysis end
    EXPECT_EQ(b.At(0).GetIdlingTimeSeconds(), -1);
    EXPECT_EQ(b.At(1).GetIdlingTimeSeconds(), -1);
    EXPECT_EQ(b.At(0).GetShiftStandingTimeSeconds(), 0);
    EXPECT_EQ(b.At(0).GetShiftInitialStandingTimeSeconds(), 0);
    EXPECT_EQ(b.creator->GetTotalStandingTime(), (63 + 595) * 60);
    EXPECT_EQ(b.creator->GetTotalIdlingTime(), 0);
}

TEST(JourneyTimes, StandingIdlingAndShiftPartsWithIgnitionData)
{
    // Initial standing, a journey 08:01-08:06, another 08:09-08:14; the day
    // shift ends at 18:00, the analysis at 19:00.
    const SJourneyEntries b =
        BuildShiftEntries("f0 N f5 f0 f0 f0 F:1000 - - N f5 f0 f0 f0 F:1000", kDayShift, -60, 660);
    ASSERT_EQ(b.Count(), 3u);
    const CJourneyEntry& initial = b.At(0);
    const CJourneyEntry& first = b.At(1);
    const CJourneyEntry& second = b.At(2);
    EXPECT_EQ(initial.GetStandingTimeSeconds(), 61 * 60);  // 07:00 to the first ignition-on
    EXPECT_EQ(first.GetStandingTimeSeconds(), 3 * 60);     // to the next ignition-on
    EXPECT_EQ(second.GetStandingTimeSeconds(), (660 - 14) * 60);  // to the analysis end
    // Shift standing: the gap, or up to the shift end when that is sooner.
    EXPECT_EQ(first.GetShiftStandingTimeSeconds(), 3 * 60);
    EXPECT_EQ(second.GetShiftStandingTimeSeconds(), (600 - 14) * 60);
    // Only the first journey of the shift day stands since the shift start.
    EXPECT_EQ(first.GetShiftInitialStandingTimeSeconds(), (2 * 60 + 1) * 60);
    EXPECT_EQ(second.GetShiftInitialStandingTimeSeconds(), 0);
    // Idling: ignition on to off less driving.
    EXPECT_EQ(initial.GetIdlingTimeSeconds(), 0);
    EXPECT_EQ(first.GetIdlingTimeSeconds(), 4 * 60);
    EXPECT_EQ(second.GetIdlingTimeSeconds(), 4 * 60);

    EXPECT_EQ(b.creator->GetTotalStandingTime(), (61 + 3 + 646) * 60);
    EXPECT_EQ(b.creator->GetTotalIdlingTime(), 8 * 60);
    EXPECT_EQ(b.creator->GetTotalDrivingTime(), 2 * 60);
    EXPECT_EQ(b.creator->GetShiftStandingTime(), (3 + 586 + 121) * 60);
    EXPECT_EQ(b.creator->GetShiftDrivingTime(), 2 * 60);
    EXPECT_EQ(b.creator->GetShiftIdlingTime(), 8 * 60);
    EXPECT_NEAR(b.creator->GetShiftIgnitionDistance(), 2.0, 1e-9);
}

TEST(JourneyTimes, ShiftStandingAfterTheShiftEndIsZeroNotNegative)
{
    // Without a shift the window of a day ends at its 00:00; the last
    // journey's off lies after it.
    const SJourneyEntries noShift = BuildShiftEntries("N f5 f0 f0 f0 F:1000");
    EXPECT_TRUE(noShift.At(0).GetIsWithinShift());
    EXPECT_EQ(noShift.At(0).GetShiftStandingTimeSeconds(), 0);
    // On at 18:00 (the shift end, still within), off at 18:05.
    const SJourneyEntries late = BuildShiftEntries(">600 N f5 f0 f0 f0 F:1000", kDayShift, -60, 700);
    EXPECT_EQ(late.At(0).GetShiftStandingTimeSeconds(), 0);
}

TEST(JourneyTimes, ShiftInitialStandingIsTheShorterOfSinceShiftStartAndSincePreviousOff)
{
    const struct {
        const char* name;
        const char* script;
        std::int32_t seconds;
    } cases[] = {
        // Off at 17:30 on 1 March, on at 06:30 on 2 March: since the shift start.
        {"since shift start", ">540 N f5 f0 f0 f0 >570 F:1000 >1350 N f5 f0 f0 f0 F:1000", 30 * 60},
        // Off at 06:20 on 2 March, on at 06:30: since the previous off.
        {"since previous off", ">540 N f5 f0 f0 f0 >1340 F:1000 >1350 N f5 f0 f0 f0 F:1000", 10 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SJourneyEntries b = BuildShiftEntries(c.script, kDayShift, -60, 2000);
        ASSERT_EQ(b.Count(), 2u);
        EXPECT_EQ(b.At(0).GetShiftInitialStandingTimeSeconds(), 11 * 3600);  // 06:00 to 17:00
        EXPECT_EQ(b.At(1).GetShiftInitialStandingTimeSeconds(), c.seconds);
    }
}

TEST(JourneyTimes, IdlingPiecesWithoutAnOnOrAnOff)
{
    // On without off: to the analysis end, less the driving.
    const SJourneyEntries onOnly = BuildShiftEntries("N f5 f0 f0 f0");
    EXPECT_EQ(onOnly.At(0).GetIdlingTimeSeconds(), (600 - 1) * 60);
    // Off without on: from the analysis start; a later entry with neither
    // receives nothing.
    const SJourneyEntries offFirst = BuildShiftEntries("F f5 f0 f0 f0");
    ASSERT_EQ(offFirst.Count(), 2u);
    EXPECT_EQ(offFirst.At(0).GetIdlingTimeSeconds(), 60 * 60);
    EXPECT_EQ(offFirst.At(1).GetIdlingTimeSeconds(), 0);
}

TEST(JourneyTotals, MaximaAndTotalsSkipMissingValues)
{
    // Fixes only: ignition distance and speed are missing (-1.0).
    const SJourneyEntries fixes = BuildShiftEntries("f0 f10 f20 f0 f0 f0");
    EXPECT_EQ(fixes.creator->GetTotalIgnitionDistance(), 0.0);
    EXPECT_EQ(fixes.creator->GetMaxIgnitionSpeed(), 0.0);
    EXPECT_NEAR(fixes.creator->GetMaxFixSpeed(), 20, 1.0);
    EXPECT_NEAR(fixes.creator->GetTotalAccumulatedDistance(), 0.3, 1e-9);
    EXPECT_EQ(fixes.creator->GetOverallAverageSpeed(), 0.0);
    // Without fuel data the five fuel totals are missing.
    for (const double total : {fixes.creator->GetAverageIgnitionFuel(), fixes.creator->GetTotalFuel(),
                               fixes.creator->GetAverageFuelConsumption(), fixes.creator->GetShiftFuel(),
                               fixes.creator->GetShiftAverageFuelConsumption()}) {
        EXPECT_EQ(total, -1.0);
    }
}

TEST(JourneyTotals, FuelTotalsInTheDistanceUnitPerImperialGallon)
{
    const SJourneyEntries fuel = BuildShiftEntries("N:0:40 f5 f0 f0 f0 F:2000:50 N:0:20 f5 f0 f0 f0 F:1000:10");
    EXPECT_EQ(fuel.creator->GetTotalFuel(), 60.0);
    EXPECT_EQ(fuel.creator->GetAverageIgnitionFuel(), 30.0);
    EXPECT_NEAR(fuel.creator->GetAverageFuelConsumption(), 3.0 / (60.0 * 0.22), 1e-9);
    EXPECT_NEAR(fuel.creator->GetShiftAverageFuelConsumption(), 3.0 / (60.0 * 0.22), 1e-9);
    // Fuel data but no fuel used: no consumption.
    const SJourneyEntries none = BuildShiftEntries("N:0:40 f5 f0 f0 f0 F:2000:0");
    EXPECT_EQ(none.creator->GetTotalFuel(), 0.0);
    EXPECT_EQ(none.creator->GetAverageFuelConsumption(), -1.0);
    EXPECT_EQ(none.creator->GetShiftAverageFuelConsumption(), -1.0);
}

}  // namespace

// The entries the journey builder makes: event times, places, distances,
// speeds and fuel, the initial standing entry, and the places of journeys
// that did not move or started near where the vehicle was parked.
#include <gtest/gtest.h>

#include "drevant/extraction/journeys/JEntryCreator.h"
#include "drevant/tests/extraction/JourneyTestSupport.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"

namespace {

using journey_test::kNoShift;
using journey_test::Minute;
using journey_test::SameMoment;
using journey_test::Script;
using journey_test::SJourneyEntries;

// Arc length of 0.001 degree of latitude on a sphere of radius 6378 km, about 0.1113 km.
constexpr double kKmPerThousandthDegree = 0.001 * NOrbelMetrics::s_dblDegreesToRadians * 6378.0;
// About 0.6214; multiplies a kilometre figure to give the expected one in miles.
constexpr double kMilesPerKm = 1000.0 / NOrbelMetrics::s_dblMetresPerStatuteMile;

// A missing time needs both marks: the invalid status and the fixed safe date as its value.
// Checking the status alone would let a leftover date through.
bool IsMissing(const COleDateTime& time)
{
    return time.GetStatus() == COleDateTime::invalid && SameMoment(time, CClock::GetSafeDateInPast());
}

// Scripts the messages and runs the builder over them, returning both together. The minutes are
// how long slow fixes must last to count as a stop: with 2, the slow fixes at minutes 3 to 5 of
// "f0 f10 f20 f0 f0 f0" make a stop, timed at the first of them.
SJourneyEntries BuildEntries(const std::string& script, bool metric = true, int minutes = 2)
{
    SJourneyEntries built;
    built.messages = Script(script);
    built.creator = std::make_unique<CJEntryCreator>(*built.messages, minutes, false, metric, kNoShift);
    return built;
}

TEST(JourneyEntries, EmptyCollectionGivesNoEntriesAndNoData)
{
    const SJourneyEntries b = BuildEntries("");
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_FALSE(b.creator->IsIgnitionInfoAvailable());
    EXPECT_FALSE(b.creator->IsFuelInfoAvailable());
}

TEST(JourneyEntries, FixesOnlyJourneyInKilometresAndMiles)
{
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        // Scales the expected distances and speeds only; times, places and the -1.0 markers are
        // the same in both units.
        const double unit = metric ? 1.0 : kMilesPerKm;
        const SJourneyEntries b = BuildEntries("f0 f10 f20 f0 f0 f0", metric);
        ASSERT_EQ(b.Count(), 1u);
        const CJourneyEntry& e = b.At(0);
        EXPECT_FALSE(e.IsJourneyInitialStandingTime());
        EXPECT_TRUE(IsMissing(e.GetIgnitionOnTime()));
        EXPECT_TRUE(IsMissing(e.GetIgnitionOffTime()));
        EXPECT_TRUE(SameMoment(e.GetStartMovingTime(), Minute(1)));
        EXPECT_TRUE(SameMoment(e.GetStopMovingTime(), Minute(3)));
        // The scripted latitude rises 0.001 degree a minute from 51.5, so the start at minute 1 is
        // 51.501 and the stop at minute 3 is 51.503.
        EXPECT_NEAR(e.GetStartLatitude(), 51.501, 1e-6);
        EXPECT_NEAR(e.GetEndLatitude(), 51.503, 1e-6);
        // Counted from the fix before start moving: three steps of 0.1 km.
        EXPECT_NEAR(e.GetAccumulatedDistance(), 0.3 * unit, 1e-9);
        // Worked out from the positions: 0.003 degree is about 0.334 km, against the 0.3 km
        // accumulated above.
        EXPECT_NEAR(e.GetBaseCalculatedDistance(), 3 * kKmPerThousandthDegree * unit, 1e-3);
        // Zero here, where the journey has a stop; a journey without one holds -1.0 instead.
        EXPECT_EQ(e.GetMapXDistance(), 0.0);
        EXPECT_EQ(e.GetRemoteCalculatedDistance(), 0.0);
        EXPECT_NEAR(e.GetDrivingHours(), 2.0 / 60, 1e-9);
        EXPECT_NEAR(e.GetAverageSpeed(), 9.0 * unit, 1e-6);  // 0.3 km in 2 minutes
        EXPECT_NEAR(e.GetMaximumInstantaneousSpeed(), 20 * unit, 1.0);
        // From here on -1.0 means missing, not a measurement. It is compared exactly because it is
        // a set marker.
        EXPECT_EQ(e.GetIgnitionDistance(), -1.0);
        EXPECT_EQ(e.GetMaxIgnitionSpeed(), -1.0);
        EXPECT_EQ(e.GetIgnitionFuel(), -1.0);
        EXPECT_EQ(e.GetTotalFuel(), -1.0);
        EXPECT_EQ(e.GetAverageFuelConsumption(), -1.0);
        EXPECT_FALSE(e.ContainsIgnitionInfo());
        EXPECT_FALSE(e.ContainsFuelConsumptionInfo());
    }
}

TEST(JourneyEntries, StillMovingAtTheEndHasNoStopNoDistancesAndNoSpeed)
{
    const SJourneyEntries b = BuildEntries("f0 f10 f30 f20");
    ASSERT_EQ(b.Count(), 1u);
    const CJourneyEntry& e = b.At(0);
    // No slow fix follows the move, so the stop is never found, and what depends on it takes its
    // missing marker.
    EXPECT_TRUE(IsMissing(e.GetStopMovingTime()));
    // 999.0 lies outside the range of latitudes and longitudes, so it cannot be mistaken for a
    // place.
    EXPECT_EQ(e.GetEndLatitude(), 999.0);
    EXPECT_FALSE(e.IsStopLocationValid());
    EXPECT_EQ(e.GetAccumulatedDistance(), -1.0);
    EXPECT_EQ(e.GetBaseCalculatedDistance(), -1.0);
    EXPECT_EQ(e.GetMapXDistance(), -1.0);
    EXPECT_EQ(e.GetRemoteCalculatedDistance(), -1.0);
    EXPECT_NEAR(e.GetMaximumInstantaneousSpeed(), 30, 1.0);  // up to the last message
    EXPECT_EQ(e.GetAverageSpeed(), -1.0);
}

TEST(JourneyEntries, ZeroDrivingHoursWithoutIgnitionGiveNoAverageSpeed)
{
    // A zero span stops at the first slow fix, here in the same minute as
    // the move (two records one minute apart, the slow one a jump back).
    const SJourneyEntries b = BuildEntries("f10 >0 f0", true, 0);
    ASSERT_EQ(b.Count(), 1u);
    // Zero is a real duration here, unlike -1.0. Distance over zero hours has no value, so the
    // average is missing.
    EXPECT_EQ(b.At(0).GetDrivingHours(), 0.0);
    EXPECT_EQ(b.At(0).GetAverageSpeed(), -1.0);
}

TEST(JourneyEntries, InitialStandingEntryComesFirstWhenTheFirstIgnitionOnIsLater)
{
    // The fix at minute 0 comes before the ignition-on at minute 1, which gives the standing
    // entry. The journey then runs to the ignition-off at minute 6.
    const SJourneyEntries b = BuildEntries("f0@51.6 N f5 f0 f0 f0 F:1200");
    ASSERT_EQ(b.Count(), 2u);
    const CJourneyEntry& initial = b.At(0);
    EXPECT_TRUE(initial.IsJourneyInitialStandingTime());
    EXPECT_TRUE(IsMissing(initial.GetIgnitionOnTime()));
    EXPECT_TRUE(IsMissing(initial.GetStartMovingTime()));
    EXPECT_NEAR(initial.GetStartLatitude(), 51.6, 1e-6);  // the first fix
    EXPECT_NEAR(initial.GetEndLatitude(), 51.6, 1e-6);
    // The standing entry has its own marker, -2.0, distinct from the -1.0 of a journey whose
    // ignition distance is missing.
    EXPECT_EQ(initial.GetIgnitionDistance(), -2.0);
    EXPECT_EQ(initial.GetDrivingHours(), 0.0);
    EXPECT_EQ(initial.GetAverageSpeed(), -1.0);
    EXPECT_EQ(initial.GetAccumulatedDistance(), -1.0);

    const CJourneyEntry& journey = b.At(1);
    EXPECT_FALSE(journey.IsJourneyInitialStandingTime());
    EXPECT_TRUE(SameMoment(journey.GetIgnitionOnTime(), Minute(1)));
    EXPECT_TRUE(SameMoment(journey.GetIgnitionOffTime(), Minute(6)));
    // The script gives metres at ignition-off: 1200 becomes 1.2 km.
    EXPECT_NEAR(journey.GetIgnitionDistance(), 1.2, 1e-9);
    EXPECT_TRUE(b.creator->IsIgnitionInfoAvailable());
    EXPECT_FALSE(b.creator->IsFuelInfoAvailable());
    EXPECT_EQ(journey.GetTotalFuel(), -1.0);  // fuel only with fuel data

    // The same journey with nothing before its ignition-on: the first entry is then the journey
    // itself.
    EXPECT_FALSE(BuildEntries("N f5 f0 f0 f0 F:1200").At(0).IsJourneyInitialStandingTime());
}

TEST(JourneyEntries, FuelWithFuelDataInLitresPer100KmOrMilesPerGallon)
{
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        const SJourneyEntries b = BuildEntries("N:0:40 f5 f0 f0 f0 F:2000:50", metric);
        ASSERT_TRUE(b.creator->IsFuelInfoAvailable());
        const CJourneyEntry& e = b.At(0);
        // The ignition fuel comes from the ignition-on record and the total from the ignition-off
        // record; neither is a difference of the two.
        EXPECT_EQ(e.GetIgnitionFuel(), 40.0);  // litres either way
        EXPECT_EQ(e.GetTotalFuel(), 50.0);
        // 50 litres over 2 km is 2500 litres per 100 km. In miles, 1.243 miles on 50 * 0.22 = 11
        // gallons is about 0.113 miles per gallon, the same figure the conversion gives.
        const double expected = metric ? 2500.0 : 100000.0 / (2500.0 * NOrbelMetrics::s_dblMetresPerStatuteMile * 0.22);
        EXPECT_NEAR(e.GetAverageFuelConsumption(), expected, 1e-9);
        EXPECT_NEAR(e.GetIgnitionDistance(), 2.0 * (metric ? 1.0 : kMilesPerKm), 1e-9);
        EXPECT_TRUE(e.ContainsFuelConsumptionInfo());
    }
}

TEST(JourneyPlaces, JourneysWithoutMovementStandWhereTheJourneyBeforeEnded)
{
    const SJourneyEntries b = BuildEntries("N F:0 N f5 f0 f0 f0 F:1200 N F:0");
    ASSERT_EQ(b.Count(), 3u);
    // Nothing known before the first one: no place, not (0, 0).
    EXPECT_EQ(b.At(0).GetStartLatitude(), 999.0);
    EXPECT_EQ(b.At(0).GetEndLongitude(), 999.0);
    EXPECT_FALSE(b.At(0).IsStartLocationValid());
    // The middle journey stopped at its first slow fix, minute 4, hence 51.504. The last journey
    // has no fix of its own and takes that place for both its ends.
    EXPECT_NEAR(b.At(2).GetStartLatitude(), 51.004 + 0.5, 1e-6);
    EXPECT_NEAR(b.At(2).GetEndLatitude(), 51.504, 1e-6);
}

TEST(JourneyPlaces, StartNearTheParkingPlaceTakesIt)
{
    // The first two cases bracket the limit: 0.008 degree is 0.89 km and 0.009 degree is 1.0 km.
    // In the ghost case the last start is 0.78 km from 51.5 but 1.45 km from the ghost's end at
    // 51.52, so only a comparison with the earlier parking place moves it.
    const struct {
        const char* name;
        const char* script;
        double startLatitude;
    } cases[] = {
        // Parked at 51.5; the next journey starts 0.89 km away: moved there.
        {"near", "N f5@51.5 f0@51.5 f0 f0 F:1200 N f5@51.508 f0 f0 f0 F:1200", 51.5},
        // ... 1.0 km away (carried while off): keeps its own.
        {"ferry", "N f5@51.5 f0@51.5 f0 f0 F:1200 N f5@51.509 f0 f0 f0 F:1200", 51.509},
        // After a ghost journey (0.04) the place parked before it counts.
        {"ghost", "N f5@51.5 f0@51.5 f0 f0 F:1200 N f5@51.506 f0@51.52 f0@51.52 f0@51.52 F:40 "
                  "N f5@51.507 f0 f0 f0 F:1200",
         51.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SJourneyEntries b = BuildEntries(c.script);
        // The last entry is the one under test: the second journey, or the third when a ghost lies
        // between.
        EXPECT_NEAR(b.At(b.Count() - 1).GetStartLatitude(), c.startLatitude, 1e-6);
    }
}

}  // namespace

// Journey statistics: the constructed state, the set-once torque setters,
// and the smart additions that keep sentinels out of totals.

#include <gtest/gtest.h>

#include "zentrice/journeys/JourneyStats.h"

namespace {

// Every count and duration, in one list, to compare records whole.
std::vector<long> Counts(const CJourneyStats& s)
{
    // Thirteen values. The tests compare them with vector<long>(13, -2), so a value added here
    // needs that length changed as well.
    return {s.GetNumHarshBrakingsIncidents(), s.GetNumGearEngagements(), s.GetNumCoastingIncidents(),
        s.GetDurCoasting(), s.GetNumExhaustBrakeEngagements(), s.GetDurExhaustBrakes(),
        s.GetNumServiceBrakeEngagements(), s.GetDurServiceBrakes(), s.GetNumPowerTakeOffEngagements(),
        s.GetDurPowerTakeOff(), s.GetNumOverRevvings(), s.GetNumSpeedingIncidents(), s.GetDurSpeeding()};
}

}  // namespace

TEST(JourneyStats, FreshRecordIsNotReported)
{
    const CJourneyStats stats;
    EXPECT_EQ(Counts(stats), std::vector<long>(13, -2));
    EXPECT_EQ(stats.GetSpeedingThreshold(), -2.0);
    EXPECT_EQ(stats.GetDistanceInMeters(), -2.0);
    // The average has its own unknown value, -1, unlike the -2 of the stored fields.
    EXPECT_EQ(stats.GetAvgTorquePercentage(), -1.0);
}

// The product is formed once weight and percentage are both known, in either order: 600 * 40 =
// 24000, and the average is read back as 24000 / 600. Later values must leave it alone; taking the
// 80 would have given 48000.
TEST(JourneyStats, TorqueSettersTakeOnlyTheFirstValue)
{
    CJourneyStats weightFirst;
    weightFirst.SetWeight(600);
    weightFirst.SetAvgTorquePercentage(40);
    EXPECT_EQ(weightFirst.GetTorqueWeightProduct(), 24000.0);
    EXPECT_EQ(weightFirst.GetAvgTorquePercentage(), 40.0);
    weightFirst.SetAvgTorquePercentage(80);
    weightFirst.SetWeight(1200);
    EXPECT_EQ(weightFirst.GetTorqueWeightProduct(), 24000.0);
    EXPECT_EQ(weightFirst.GetTorqueWeight(), 600.0);

    CJourneyStats percentFirst;
    percentFirst.SetAvgTorquePercentage(40);
    EXPECT_EQ(percentFirst.GetTorqueWeightProduct(), -2.0);  // no weight yet
    percentFirst.SetWeight(600);
    EXPECT_EQ(percentFirst.GetTorqueWeightProduct(), 24000.0);
}

// The returned flag says whether the added value was used, not whether the total changed: 0 + 0
// returns true. A negative sentinel never replaces another one, so -2 plus -3 stays -2.
TEST(JourneyStats, SmartAdditionsSkipSentinelsAndReplaceThem)
{
    const struct {
        long total;
        long added;
        long expected;
        bool taken;
    } cases[] = {
        {-3, 5, 5, true},   // not applicable replaced
        {-2, 5, 5, true},   // not reported replaced
        {2, 5, 7, true},    // summed
        {2, -2, 2, false},  // sentinel ignored
        {-2, -3, -2, false},
        {0, 0, 0, true},
    };
    for (const auto& c : cases) {
        CJourneyStats stats;
        stats.SetNumHarshBrakingIncidents(c.total);
        EXPECT_EQ(stats.AddNumHarshBrakingIncidents(c.added), c.taken) << c.total << " + " << c.added;
        EXPECT_EQ(stats.GetNumHarshBrakingsIncidents(), c.expected) << c.total << " + " << c.added;
    }
}

TEST(JourneyStats, AddingUnreportedOrNotApplicableRecordsChangesNothing)
{
    // Standing marks driving figures as not applicable (-3), which gives the loop below a second
    // kind of sentinel to add.
    CJourneyStats standing;
    standing.SetNotApplicableForStanding();
    EXPECT_EQ(standing.GetNumOverRevvings(), -3);
    EXPECT_EQ(standing.GetSpeedingThreshold(), -3.0);
    EXPECT_EQ(standing.GetDurPowerTakeOff(), -2);  // power take-off stays not reported

    for (const CJourneyStats& other : {CJourneyStats(), standing}) {
        CJourneyStats total;
        total.Add(other);
        // The -3 values of the standing record must not overwrite the -2 of the fresh total.
        EXPECT_EQ(Counts(total), std::vector<long>(13, -2));
        EXPECT_EQ(total.GetDistanceInMeters(), -2.0);
        // The single additions are tried as well, because their result shows directly that nothing
        // was taken.
        EXPECT_FALSE(total.AddCoastingStats(other.GetNumCoastingIncidents(), other.GetDurCoasting()));
        EXPECT_FALSE(total.AddAvgTorque(other.GetTorqueWeightProduct(), other.GetTorqueWeight()));
        EXPECT_FALSE(total.AddDistanceInMetres(other.GetDistanceInMeters()));
    }
}

// The result speaks for the count and duration only: the first call returns false and yet stores
// the threshold 12.5. A real threshold replaces the old one, while -2 leaves 20 in place. Counts
// and durations add up as usual, 3 + 1 and 40 + 10.
TEST(JourneyStats, SpeedingThresholdIsReplacedNotSummed)
{
    CJourneyStats stats;
    EXPECT_FALSE(stats.AddSpeedingStats(-2, -2, 12.5));
    EXPECT_EQ(stats.GetSpeedingThreshold(), 12.5);
    EXPECT_TRUE(stats.AddSpeedingStats(3, 40, 20.0));
    EXPECT_TRUE(stats.AddSpeedingStats(1, 10, -2.0));
    EXPECT_EQ(stats.GetSpeedingThreshold(), 20.0);
    EXPECT_EQ(stats.GetNumSpeedingIncidents(), 4);
    EXPECT_EQ(stats.GetDurSpeeding(), 50);
}

TEST(JourneyStats, AddSumsWholeRecordsAndWeighsTheTorque)
{
    CJourneyStats first;
    first.SetNumHarshBrakingIncidents(2);
    first.SetCoastingStats(1, 30);
    // A reported zero, which has to come out of the sum as 0 and not as -2.
    first.SetPowerTakeOffStats(0, 0);
    first.SetDistanceInMeters(1000);
    first.SetWeight(600);
    first.SetAvgTorquePercentage(40);

    CJourneyStats second;
    second.SetNumHarshBrakingIncidents(3);
    second.SetNumGearEngagements(12);
    // Only the duration is reported. The two fields are added separately, so the count stays 1
    // while the duration becomes 30 + 20 = 50.
    second.SetCoastingStats(-2, 20);
    second.SetWeight(1800);
    second.SetAvgTorquePercentage(80);

    // The total starts out unreported, so the first Add replaces sentinels and the second one
    // sums.
    CJourneyStats total;
    total.Add(first);
    total.Add(second);
    EXPECT_EQ(total.GetNumHarshBrakingsIncidents(), 5);
    EXPECT_EQ(total.GetNumGearEngagements(), 12);
    EXPECT_EQ(total.GetNumCoastingIncidents(), 1);
    EXPECT_EQ(total.GetDurCoasting(), 50);
    EXPECT_EQ(total.GetNumPowerTakeOffEngagements(), 0);  // a reported zero is kept apart from unknown
    // Neither record reported this, so the total may not turn it into 0.
    EXPECT_EQ(total.GetNumExhaustBrakeEngagements(), -2);
    EXPECT_EQ(total.GetDistanceInMeters(), 1000.0);
    // Products and weights are summed before dividing, so the longer record counts for more; a
    // plain mean of 40 and 80 would be 60.
    EXPECT_DOUBLE_EQ(total.GetAvgTorquePercentage(), (24000.0 + 144000.0) / 2400.0);  // 70
}

// The rev-band tally: bands keyed by lower bound and totals over a range.

#include <gtest/gtest.h>

#include "zentrice/reports/RevbandRally.h"

TEST(RevbandRally, EmptyTallyHasNoTotal)
{
    CRevbandRally rally;
    EXPECT_EQ(rally.GetTotalForRpmRange(1000, 1500), -1);
}

TEST(RevbandRally, TotalsTheBandsTouchingARange)
{
    // Bands 0-1000: 10 s, 1000-1200: 20 s, 1200-1500: 30 s, 1500-2000: 40 s, 2000 and up: 50 s.
    CRevbandRally rally;
    for (auto [lower, seconds] : {std::pair{1500, 40}, {0, 10}, {1200, 30}, {1000, 20}, {2000, 50}}) {
        rally.AddBand(lower, seconds);
    }
    const struct {
        int lo, hi, total;
    } cases[] = {
        {1000, 1199, 20},      // inside one band
        {1000, 1499, 50},      // low end in one band, high end in the next
        {1000, 1999, 90},      // a band wholly inside counts too
        {1100, 1300, 50},
        {2500, 3000, 50},      // the last band runs to the top
        {0, 999999, 150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rally.GetTotalForRpmRange(c.lo, c.hi), c.total) << c.lo << "-" << c.hi;
    }
}

TEST(RevbandRally, LaterBandReplacesOneWithTheSameLowerBound)
{
    CRevbandRally rally;
    EXPECT_TRUE(rally.AddBand(1000, 20));
    EXPECT_TRUE(rally.AddBand(1000, 35));
    EXPECT_EQ(rally.GetNumBands(), 1);
    EXPECT_EQ(rally.GetTotalForRpmRange(1000, 1500), 35);
}

TEST(RevbandRally, EntryHoldsTheEndsOfARange)
{
    CRevbandEntry entry(1000);
    entry.SetValue(7);
    entry.SetUpperRpm(1500);
    EXPECT_EQ(entry.GetValueForRpmRange(1000, 1200), 7);
    EXPECT_EQ(entry.GetValueForRpmRange(500, 1500), 7);
    EXPECT_EQ(entry.GetValueForRpmRange(1500, 1800), 0);  // the upper bound belongs to the next band
    EXPECT_EQ(entry.GetValueForRpmRange(500, 1000), 0);
}

// The nearest-fix finder over small collections: which fix each target in a
// rising series gets, the window, exhaustion and the one walk.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "zentrice/reports/nearestfix/NearestFixFinder.h"

namespace report_test {
namespace {
namespace nearest_fix_finder_cases {

namespace {

COleDateTime T(int secondsAfterTen) { return At(10) + COleDateTimeSpan(0, 0, 0, secondsAfterTen); }

struct SAnswer {
    bool positioned;
    double latitude;
    long offset;
};

SAnswer Ask(CNearestFixFinder& finder, int target)
{
    COleDateTime fixTime;
    long offset = -12345;
    const CLocation location = finder.Find(T(target), fixTime, offset);
    const bool positioned = location.GetStatus() == CLocation::eLocationValid;
    EXPECT_EQ(fixTime.GetStatus() == COleDateTime::valid, positioned);
    return {positioned, location.GetLat(), offset};
}

// Fixes at 10:00 + seconds, each at latitude 50 + seconds / 1000.
std::unique_ptr<CMessageCollection> FixesAt(std::initializer_list<int> seconds)
{
    std::vector<MessagePtr> records;
    for (int s : seconds) {
        records.push_back(FixRecord(T(s), 50 + s / 1000.0));
    }
    return CollectionOf(std::move(records));
}

TEST(NearestFixFinderTest, EachTargetOfARisingSeriesGetsTheNearestFixTiesGoingLater)
{
    const auto fixes = FixesAt({-30, 20, 100, 140, 1000});
    CNearestFixFinder finder(*fixes, 600, CNearestFixFinder::kModeNearest);
    struct SCase {
        int target;
        double latitude;
        long offset;
    } const cases[] = {
        {-400, 49.970, 370},  // before the first fix: the first, offset positive
        {0, 50.020, 20},      // -30 and +20: the +20 fix
        {60, 50.100, 40},     // +20 and +100 are 40 s off either way: the later
        {120, 50.140, 20},    // +100 and +140 equally far: the later
        {139, 50.140, 1},
        {1500, 51.000, -500},  // after the last fix: the last
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.target);
        const SAnswer answer = Ask(finder, c.target);
        EXPECT_TRUE(answer.positioned);
        EXPECT_NEAR(answer.latitude, c.latitude, 1e-6);
        EXPECT_EQ(answer.offset, c.offset);
    }
}

TEST(NearestFixFinderTest, AFixOutsideTheWindowGivesItsOffsetButNoPosition)
{
    const auto fixes = FixesAt({601});
    CNearestFixFinder finder(*fixes, 600, CNearestFixFinder::kModeNearest);
    const SAnswer far = Ask(finder, 0);
    EXPECT_FALSE(far.positioned);
    EXPECT_EQ(far.offset, 601);
    const SAnswer near = Ask(finder, 1);
    EXPECT_TRUE(near.positioned);
    EXPECT_EQ(near.offset, 600);
}

TEST(NearestFixFinderTest, RealTimeEventsRecordsAreNoCandidatesAndNoCandidateExhaustsTheFinder)
{
    const auto events = CollectionOf(Records(EventsRecord(T(0), {1}), EventsRecord(T(10), {2})));
    CNearestFixFinder finder(*events, 600, CNearestFixFinder::kModeNearest);
    EXPECT_EQ(Ask(finder, 0).offset, -12345);
    EXPECT_TRUE(finder.IsExhausted());

    // An event between two fixes is passed over; after the last fix a
    // target still gets the last one, and an empty collection never answers.
    const auto mixed = CollectionOf(Records(FixRecord(T(0), 50), EventsRecord(T(5), {1}, 60), FixRecord(T(8), 51)));
    CNearestFixFinder walk(*mixed, 600, CNearestFixFinder::kModeNearest);
    EXPECT_NEAR(Ask(walk, 5).latitude, 51, 1e-6);
    EXPECT_NEAR(Ask(walk, 600).latitude, 51, 1e-6);
    EXPECT_FALSE(walk.IsExhausted());
    const auto empty = CollectionOf({});
    CNearestFixFinder none(*empty, 600, CNearestFixFinder::kModeNearest);
    EXPECT_FALSE(Ask(none, 0).positioned);
}

TEST(NearestFixFinderTest, ShrinkingOffsetsUpToTheLastCandidateReturnTheLastOne)
{
    // Targets in the middle of the collection stop at the fix before the
    // first one further away; a target at the end meets the end.
    const auto fixes = FixesAt({0, 10, 20, 30});
    CNearestFixFinder finder(*fixes, 5, CNearestFixFinder::kModeNearest);
    EXPECT_NEAR(Ask(finder, 12).latitude, 50.010, 1e-6);
    EXPECT_NEAR(Ask(finder, 40).offset, -10, 0);
    EXPECT_FALSE(Ask(finder, 40).positioned);
}

TEST(NearestFixFinderTest, TheCursorOnlyMovesForward)
{
    // Each search starts at the fix the last one found: an earlier target
    // after a later one no longer reaches the fixes before it.
    const auto fixes = FixesAt({0, 100, 200});
    CNearestFixFinder finder(*fixes, 600, CNearestFixFinder::kModeNearest);
    EXPECT_NEAR(Ask(finder, 100).latitude, 50.100, 1e-6);
    const SAnswer back = Ask(finder, 0);
    EXPECT_NEAR(back.latitude, 50.100, 1e-6);
    EXPECT_EQ(back.offset, 100);
}

}  // namespace

}  // namespace nearest_fix_finder_cases
}  // namespace
}  // namespace report_test

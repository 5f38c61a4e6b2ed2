// Jaunt creation: the four events of each jaunt, the unit's figures taken
// around the ignition-off, and the walks staying inside the collection.

#include <gtest/gtest.h>

#include <random>

#include "JourneyTestSupport.h"
#include "zentrice/journeys/JauntCreator.h"

namespace {
namespace jaunt_creator_cases {

using namespace journey_test;

namespace {

// "on move stop off" as seconds after 10:00, "-" for a missing event.
std::string Events(const CJauntEntry& entry)
{
    std::string out;
    // The order on, move, stop, off fixes what each place in the text means; "0 60 600 -" is a
    // jaunt without an ignition-off.
    for (const COleDateTime* time :
        {&entry.GetIgnitionOnTime(), &entry.GetMovementTime(), &entry.GetStopTime(), &entry.GetIgnitionOffTime()}) {
        if (!out.empty()) {
            out += " ";
        }
        // m_dt counts days, so the difference is multiplied by 86400. Adding 0.5 before the cast
        // rounds to the nearest second: a product of 239.9999 gives 240, where plain truncation
        // would give 239.
        out += time->GetStatus() == COleDateTime::valid
            ? std::to_string(static_cast<long>((time->m_dt - At(0).m_dt) * 86400.0 + 0.5))
            : "-";
    }
    return out;
}

// `last` points at an entry owned by the creator, so it may be used only while that creator lives;
// it stays null when no jaunt was made. `low` and `high` hold the limits after the run.
struct JauntRun {
    std::vector<std::string> events;
    const CJauntEntry* last = nullptr;
    long low = 1000;
    long high = 1500;
};

JauntRun Create(CJauntCreator& creator, int first, int last, long low = 1000, long high = 1500)
{
    JauntRun run;
    run.low = low;
    run.high = high;
    // The limits are handed over as variables because CreateJaunts may replace them; the rev band
    // cases below read the result from `run`.
    EXPECT_EQ(creator.CreateJaunts(first, last, run.low, run.high), 0);
    for (const auto& entry : creator.GetEntries()) {
        run.events.push_back(Events(*entry));
        run.last = entry.get();
    }
    return run;
}

// A journey: on at 0, the given middle, off at `off` with the figures.
void Journey(Collection& collection, std::vector<MessagePtr> middle, int off)
{
    collection.Add(On(0)).Add(std::move(middle)).Add(Off(off));
}

// The parts are taken by value so that their messages can be moved out, and the comma fold appends
// them in argument order, which keeps the fixes in time order.
template <class... V>
std::vector<MessagePtr> Join(V... parts)
{
    std::vector<MessagePtr> all;
    (std::move(parts.begin(), parts.end(), std::back_inserter(all)), ...);
    return all;
}

}  // namespace

// A standstill from 600 to 1080 lasts 480 seconds and splits the journey: the first jaunt has no
// off and the second no on. A rest of 180 seconds before the off still gives a stop, at 1440. When
// the unit drives right up to the off, the last fix, at 540, becomes the stop. A speed of 1 does
// not count as movement.
TEST(JauntCreator, FindsTheEventsOfEachJaunt)
{
    const struct {
        const char* name;
        std::vector<MessagePtr> middle;
        int off;
        std::vector<std::string> events;
    } cases[] = {
        {"rest, drive, long rest",
            Join(Fixes(60, 240, 0), Fixes(240, 1440, 30), Fixes(1440, 2040, 0)), 2100, {"0 240 1440 2100"}},
        {"final rest shorter than the stop span",
            Join(Fixes(60, 240, 0), Fixes(240, 1440, 30), Fixes(1440, 1620, 0)), 1620, {"0 240 1440 1620"}},
        {"an 8-minute stop in the middle",
            Join(Fixes(60, 600, 30), Fixes(600, 1080, 0), Fixes(1080, 1680, 30), Fixes(1680, 1980, 0)), 2000,
            {"0 60 600 -", "- 1080 1680 2000"}},
        {"no movement", Fixes(60, 600, 1), 660, {"0 - - 660"}},
        {"no fix at all", {}, 600, {"0 - - 600"}},
        {"drive into the off", Fixes(60, 600, 30), 600, {"0 60 540 600"}},
    };
    for (const auto& c : cases) {
        // The table is const, so each case runs on clones and its own messages are left untouched.
        std::vector<MessagePtr> middle;
        for (const MessagePtr& message : c.middle) {
            middle.push_back(message->Clone());
        }
        Collection collection;
        Journey(collection, std::move(middle), c.off);
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        EXPECT_EQ(Create(creator, 0, collection.Count() - 1).events, c.events) << c.name;
    }
}

// The four flags choose which events a scan may report, and the first one met from `from` on wins.
// Nothing found is eNothing with index -1. Starting at 0 finds the on; starting at 1 with the same
// flags finds the movement at 1.
TEST(JauntCreator, ScanAndStopBeforeOffReportIndexes)
{
    // 0 on, 1-3 moving, 4-6 stationary, 7 off.
    Collection collection;
    Journey(collection, Join(Fixes(60, 240, 30), Fixes(240, 420, 0)), 420);
    CJauntCreator creator(collection.Get(), kStopMinutes, false);
    using E = CJauntCreator;
    const struct {
        int from, to;
        bool on, off, move, stop;
        E::E_EventState state;
        int index;
    } scans[] = {
        {0, 7, true, true, true, false, E::eIgnitionOn, 0},
        {1, 7, true, true, true, false, E::eMovement, 1},
        {1, 7, false, true, false, false, E::eIgnitionOff, 7},
        {1, 7, false, false, false, true, E::eNothing, -1},  // the rest is too short
        {4, 6, false, false, true, false, E::eNothing, -1},
    };
    for (const auto& s : scans) {
        const E::SEvent found = creator.ScanForEvent(s.from, s.to, s.on, s.off, s.move, s.stop);
        EXPECT_EQ(found.state, s.state) << s.from;
        EXPECT_EQ(found.index, s.index) << s.from;
    }
    // Looking back from the off needs no minimum length: the rest that was too short for the scan
    // is still found at its first stationary fix, index 4.
    EXPECT_EQ(creator.FindStopBeforeOff(7), 4);

    // With a stop span of 2 minutes the rest from 240 to the off at 420, 180 seconds, is long
    // enough, so the same scan now reports index 4.
    CJauntCreator longStop(collection.Get(), 2, false);
    EXPECT_EQ(longStop.ScanForEvent(1, 7, false, false, false, true).index, 4);
}

// Distance, fuel and speeds come straight from the off record, while the odometer distance is a
// difference: 1012.5 - 1000 = 12.5. Unknown times read -1, but unknown incident counts read -2.
TEST(JauntCreator, TakesTheUnitsFiguresFromTheOffRecord)
{
    Figures figures;
    figures.distanceKm = 12.5f;
    figures.fuelLitres = 3.5f;
    figures.maxKph = 88;
    figures.averageKph = 40;
    figures.odometerKm = 1012.5f;
    Collection collection;
    collection.Add(On(0, 1000.0f)).Add(Fixes(60, 600, 30)).Add(Off(600, figures));
    CJauntCreator creator(collection.Get(), kStopMinutes, false);
    const JauntRun run = Create(creator, 0, collection.Count() - 1);
    ASSERT_NE(run.last, nullptr);
    EXPECT_FLOAT_EQ(run.last->GetJourneyDistance(), 12.5f);
    EXPECT_FLOAT_EQ(run.last->GetJourneyFuel(), 3.5f);
    EXPECT_EQ(run.last->GetMaxSpeed(), 88);
    EXPECT_EQ(run.last->GetAverageSpeed(), 40);
    EXPECT_NEAR(run.last->GetOdometerDistance(), 12.5, 1e-3);
    EXPECT_NEAR(run.last->GetStartLatitude(), 51.5, 1e-6);
    // Nothing was logged around the off.
    EXPECT_EQ(run.last->GetPTOTime(), -1);
    EXPECT_EQ(run.last->GetTopGearTime(), -1);
    EXPECT_EQ(run.last->GetSweetTime(), -1);
    EXPECT_EQ(run.last->GetJourneyStats().GetNumOverRevvings(), -2);
    EXPECT_EQ(run.last->GetJourneyStats().GetNumHarshBrakingsIncidents(), -2);
}

TEST(JauntCreator, OdometerDistanceNeedsBothReadings)
{
    const struct {
        // A reading of -1 on either side makes the distance unknown. So does an on reading of 0:
        // the pair 0 and 5 gives -1, not 5.
        float on, off;
        double distance;
    } cases[] = {{1000.0f, 1012.5f, 12.5}, {-1.0f, 1012.5f, -1.0}, {1000.0f, -1.0f, -1.0}, {0.0f, 5.0f, -1.0}};
    for (const auto& c : cases) {
        Figures figures;
        figures.odometerKm = c.off;
        Collection collection;
        collection.Add(On(0, c.on)).Add(Off(600, figures));
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        EXPECT_NEAR(Create(creator, 0, 1).last->GetOdometerDistance(), c.distance, 1e-3) << c.on << " " << c.off;
    }
}

// The limit is inclusive: a record 10 seconds after the off counts, one at 11 does not. The
// expected `pto` also tells whether the record should be found, so a negative value switches the
// other expectations to -1 and -2.
TEST(JauntCreator, StatisticsRecordsWithinTenSecondsAfterTheOff)
{
    const struct {
        int offset;
        long pto;
    } cases[] = {{10, 30}, {11, -1}, {0, 30}};
    for (const auto& c : cases) {
        Collection collection;
        Journey(collection, {}, 600);
        collection.Add(JourneyStats(600 + c.offset, 30, 60, 2));
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        // The range ends at index 1, the off. The statistics record sits at index 2, so the search
        // has to look past the range it was given.
        const CJauntEntry* entry = Create(creator, 0, 1).last;
        EXPECT_EQ(entry->GetPTOTime(), c.pto) << c.offset;
        EXPECT_EQ(entry->GetCruiseControlTime(), c.pto < 0 ? -1 : 60) << c.offset;
        EXPECT_EQ(entry->GetJourneyStats().GetNumHarshBrakingsIncidents(), c.pto < 0 ? -2 : 2) << c.offset;
        EXPECT_EQ(entry->GetJourneyStats().GetAvgTorquePercentage(), -1.0);  // no weight yet
    }

    // A record stamped as the off but stored just before it is found too.
    Collection before;
    before.Add(On(0)).Add(JourneyStats(600, 45, 0, 0)).Add(Off(600));
    CJauntCreator creator(before.Get(), kStopMinutes, false);
    EXPECT_EQ(Create(creator, 0, 2).last->GetPTOTime(), 45);
}

// The first record gives 120 and the second 95, together 215, while the pair {2, 999} stays out of
// the sum. A top gear of 0 in one record makes the whole time unknown (-1), but the over-revvings
// are still added: 2 + 3 = 5.
TEST(JauntCreator, GearUsageRecordsAreSummed)
{
    const struct {
        const char* name;
        int secondTopGear;
        long topGear;
        long overRevs;
    } cases[] = {{"both known", 8, 215, 5}, {"one unknown", 0, -1, 5}};
    for (const auto& c : cases) {
        Collection collection;
        Journey(collection, {}, 600);
        collection.Add(GearUsage(601, 8, {{8, 120}, {2, 999}}, 2)).Add(GearUsage(605, c.secondTopGear, {{6, 95}}, 3));
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        const CJauntEntry* entry = Create(creator, 0, 1).last;
        EXPECT_EQ(entry->GetTopGearTime(), c.topGear) << c.name;
        EXPECT_EQ(entry->GetJourneyStats().GetNumOverRevvings(), c.overRevs) << c.name;
    }
}

TEST(JauntCreator, RevBandsGiveTheSweetSpotTimeAndLimits)
{
    // Each band starts at its first number times 100 and ends just below the next. With limits 12
    // and 15 the range is 1200 to 1499 and holds only the band of 200. With the kept limits 1000
    // to 1500 the bands at 10 and 12 count, 100 + 200 = 300, and the one starting at 1500 does
    // not.
    const std::vector<std::pair<int, std::uint32_t>> bands = {{10, 100}, {12, 200}, {15, 300}, {20, 400}, {25, 500}};
    const struct {
        const char* name;
        bool forward;
        int claimed;
        long low, high, sweet;
    } cases[] = {
        {"after the off: limits replaced", true, 5, 1200, 1499, 200},
        {"stamped as the off before it: limits kept", false, 5, 1000, 1500, 300},
        {"a record claiming 9 bands counts its 5", true, 9, 1200, 1499, 200},
    };
    for (const auto& c : cases) {
        Collection collection;
        collection.Add(On(0));
        if (!c.forward) {
            collection.Add(RevBand(600, bands, 20, 30, c.claimed));
        }
        collection.Add(Off(600));
        if (c.forward) {
            collection.Add(RevBand(602, bands, 12, 15, c.claimed));
        }
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        // A band record stored before the off moves the off from index 1 to index 2, and the range
        // has to end on it.
        const JauntRun run = Create(creator, 0, c.forward ? 1 : 2);
        EXPECT_EQ(run.low, c.low) << c.name;
        EXPECT_EQ(run.high, c.high) << c.name;
        EXPECT_EQ(run.last->GetSweetTime(), c.sweet) << c.name;
    }
}

TEST(JauntCreator, StartNearThePreviousEndTakesThatEnd)
{
    const double endLatitude = 51.5;
    const struct {
        double nextLatitude;
        double expected;
    } cases[] = {{51.5045, 51.5}, {51.518, 51.518}};  // about 500 m and 2 km away
    for (const auto& c : cases) {
        Figures oneKm;
        oneKm.distanceKm = 1.0f;
        Collection collection;
        collection.Add(On(0)).Add(Fix(60, 30, 51.49)).Add(Fix(120, 0, endLatitude)).Add(Fix(480, 0, endLatitude));
        collection.Add(Off(500, oneKm)).Add(On(1000)).Add(Fix(1010, 0, c.nextLatitude)).Add(Off(1100));
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        const JauntRun run = Create(creator, 0, collection.Count() - 1);
        // Asserted before the positions are read, since GetEntries()[0] and `run.last` need both
        // jaunts to exist.
        ASSERT_EQ(run.events, (std::vector<std::string>{"0 60 120 500", "1000 - - 1100"}));
        EXPECT_NEAR(creator.GetEntries()[0]->GetEndLatitude(), endLatitude, 1e-6);
        EXPECT_NEAR(run.last->GetStartLatitude(), c.expected, 1e-6) << c.nextLatitude;
    }
}

TEST(JauntCreator, RangesOutsideTheCollectionGiveNoJaunt)
{
    Collection collection;
    Journey(collection, Fixes(60, 600, 30), 600);
    const int count = collection.Count();
    const struct {
        int first, last;
    } ranges[] = {{-1, count - 1}, {0, count}, {5, 2}, {count, count + 5}, {-100, -50}, {0, 1000000}};
    for (const auto& r : ranges) {
        CJauntCreator creator(collection.Get(), kStopMinutes, false);
        EXPECT_TRUE(Create(creator, r.first, r.last).events.empty()) << r.first << ".." << r.last;
    }
    CJauntCreator creator(collection.Get(), kStopMinutes, false);
    // These two calls do trim: an index past the end gives the same answer as the count itself,
    // and a scan from -5 to count + 5 still finds the off at the last index.
    EXPECT_EQ(creator.FindStopBeforeOff(count + 3), creator.FindStopBeforeOff(count));
    EXPECT_EQ(creator.ScanForEvent(-5, count + 5, false, true, false, false).index, count - 1);
}

TEST(JauntCreator, RecordsInAnyOrderEndTheRun)
{
    // The fixed seed repeats the same rounds on each run of a build, so a failure can be traced by
    // the round number printed with it.
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        Collection collection;
        const int size = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) {
            const int seconds = static_cast<int>(random() % 3000);
            MessagePtr message;
            // Values 4 and 5 both fall to the default, so about a third of the records are fixes.
            // A band record holds one band but may claim up to 255, which tests that reading stops
            // at what is stored.
            switch (random() % 6) {
            case 0: message = On(seconds, static_cast<float>(random() % 50)); break;
            case 1: message = Off(seconds, {static_cast<float>(random() % 3), static_cast<float>(random() % 50)}); break;
            case 2: message = RevBand(seconds, {{12, static_cast<std::uint32_t>(random() % 500)}}, static_cast<int>(random() % 30),
                        static_cast<int>(random() % 30), static_cast<int>(random() % 256)); break;
            case 3: message = GearUsage(seconds, static_cast<int>(random() % 10), {{8, 10}}); break;
            default: message = Fix(seconds, static_cast<double>(random() % 40)); break;
            }
            collection.Get().AppendMessageToCollection(message);
        }
        // The remainder runs from 0 to count + 1, so both ends lie between -1 and count: one step
        // outside the collection on either side, and sometimes reversed.
        const int first = static_cast<int>(random() % (collection.Count() + 2)) - 1;
        const int last = static_cast<int>(random() % (collection.Count() + 2)) - 1;
        CJauntCreator creator(collection.Get(), static_cast<int>(random() % 10), false);
        long low = 1000;
        long high = 1500;
        creator.CreateJaunts(first, last, low, high);
        // A range with n steps between its ends may give at most n jaunts; std::max turns the
        // negative difference of a reversed range into 0, so no entry is allowed there.
        EXPECT_LE(static_cast<int>(creator.GetEntries().size()), std::max(last - first, 0)) << round;
        for (const auto& entry : creator.GetEntries()) {
            // -1 stands for unknown and is the lowest value allowed; anything below it would point
            // to a sum that went wrong.
            EXPECT_GE(entry->GetSweetTime(), -1) << round;
            EXPECT_GE(entry->GetTopGearTime(), -1) << round;
        }
    }
}

}  // namespace jaunt_creator_cases
}  // namespace

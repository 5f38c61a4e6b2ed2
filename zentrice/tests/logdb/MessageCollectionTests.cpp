// What a message collection keeps, the journey it measures, its shift
// filter and its ignition look-ups.

#include <gtest/gtest.h>

#include "LogDbTestSupport.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace {
namespace message_collection_cases {

using namespace logdb_test;

namespace {

// Used by the tests that mix fixes and ignition records; other kinds are refused under this mask.
constexpr std::uint32_t kFixesAndIgnition =
    CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractIgnition;

// Offers each record; the flags say which were kept.
std::vector<bool> Offer(CMessageCollection& collection, std::vector<MessagePtr> records) {
    // AppendMessageToCollection takes over the pointer whether it keeps the record or not, so it
    // is null afterwards in both cases. A caller that still needs a record must offer a clone.
    std::vector<bool> kept;
    for (MessagePtr& record : records) {
        kept.push_back(collection.AppendMessageToCollection(record));
        EXPECT_FALSE(record);
    }
    return kept;
}

// Builds the list by moving each record in, in argument order. A braced initializer would not do
// for records that can only be moved, as its elements are const and have to be copied.
template <class... T>
std::vector<MessagePtr> Records(T&&... records) {
    std::vector<MessagePtr> list;
    (list.push_back(std::forward<T>(records)), ...);
    return list;
}

// Minutes and seconds after 10:00 on one fixed day, so that the gaps between records can be read
// straight from the arguments.
COleDateTime Ten(int minute, int second = 0) { return At(2006, 6, 15, 10, minute, second); }

}  // namespace

// The gap is measured from the last message kept, of whatever kind, and not from the last one
// offered. In "ignition counts" the fix at 1:00 comes 60 s after the first fix but only 10 s after
// the ignition record, and is dropped. A gap equal to the spacing is enough, an earlier fix is
// refused, and spacing 0 turns the thinning off, also for times that run backwards.
TEST(MessageCollection, FixesAreThinnedFromTheLastMessageKept) {
    const struct {
        const char* name;
        unsigned long spacing;
        std::vector<MessagePtr> records;
        std::vector<bool> kept;
    } cases[] = {
        {"60 s", 60, Records(Fix(1, Ten(0)), Fix(2, Ten(0, 30)), Fix(3, Ten(1))), {true, false, true}},
        {"ignition counts", 60, Records(Fix(1, Ten(0)), Ignition(true, Ten(0, 50)), Fix(3, Ten(1))),
         {true, true, false}},
        {"exactly the spacing", 60, Records(Fix(1, Ten(0)), Fix(2, Ten(0, 59)), Fix(3, Ten(1))), {true, false, true}},
        {"earlier fix", 60, Records(Fix(1, Ten(5)), Fix(2, Ten(0))), {true, false}},
        {"spacing 0", 0, Records(Fix(1, Ten(5)), Fix(2, Ten(0)), Fix(3, Ten(0, 1))), {true, true, true}},
    };
    for (const auto& c : cases) {
        CMessageCollection collection(kFixesAndIgnition);
        collection.SetTimeBetweenFixes(c.spacing);
        std::vector<MessagePtr> records;
        for (const MessagePtr& record : c.records) {
            // The table is const and Offer uses its records up, so clones are offered.
            records.push_back(record->Clone());
        }
        EXPECT_EQ(Offer(collection, std::move(records)), c.kept) << c.name;
    }
}

TEST(MessageCollection, KindsFollowTheMaskAndRepeatsAreDropped) {
    {
        // eExtractNothing overrides the other bits: the fix is refused although its own bit is set
        // too.
        CMessageCollection nothing(CMessageCollection::eExtractNothing | CMessageCollection::eExtractGPSFix);
        EXPECT_EQ(Offer(nothing, Records(Fix(1, Ten(0)), Ignition(true, Ten(1)))), (std::vector<bool>{false, false}));
    }
    CMessageCollection collection(0x75000);  // ignition, fixes, CAN, journey statistics
    // The second fix repeats the record just kept and is dropped; the next two are outside the
    // mask. The last is identical to the first but is kept, because an ignition record now stands
    // between them: a repeat is not searched for through the whole collection.
    EXPECT_EQ(Offer(collection, Records(Fix(1, Ten(0)), Fix(1, Ten(0)), NoFix(2, Ten(1)), Load(Ten(2)),
                                        Ignition(true, Ten(3)), Fix(1, Ten(0)))),
              (std::vector<bool>{true, false, false, false, true, true}));

    // The single flag set admits the load record and refuses the fix. As the refused fix leaves no
    // trace, the second load still counts as a repeat of the first.
    CMessageCollection inCab(0, false, false, true, false, false, false, false, false, false, false);
    EXPECT_EQ(Offer(inCab, Records(Load(Ten(0)), Fix(1, Ten(1)), Load(Ten(0)))), (std::vector<bool>{true, false, false}));
}

// The journey statistics kind keeps both statistics records: the speeding
// figures of an activity report come from the second.
TEST(MessageCollection, JourneyStatisticsKeepBothStatisticsRecords) {
    CMessageCollection collection(CMessageCollection::eExtractJourneyStats);
    // Both statistics records carry the same time, 10:00, so the second must not be taken for a
    // repeat of the first.
    EXPECT_EQ(Offer(collection, Records(report_test::JourneyStatsRecord(Ten(0), 1, 1),
                                        report_test::JourneyStats2Record(Ten(0), 25, 2, 90), Fix(1, Ten(1)))),
              (std::vector<bool>{true, true, false}));
}

TEST(MessageCollection, RepeatedIgnitionStates) {
    const struct {
        const char* name;
        bool stepp;
        COleDateTime second;
        bool kept;
    } cases[] = {
        {"same time", false, At(2006, 6, 15, 12), false},
        {"GSM five minutes later", false, At(2006, 6, 15, 12, 5), true},
        {"STEPP five minutes later", true, At(2006, 6, 15, 12, 5), false},
    };
    for (const auto& c : cases) {
        CMessageCollection collection(kFixesAndIgnition);
        // A fix between the two keeps them from being identical records.
        EXPECT_EQ(Offer(collection, Records(Ignition(false, At(2006, 6, 15, 12), c.stepp), Fix(1, At(2006, 6, 15, 12, 1)),
                                            Ignition(false, c.second, c.stepp))),
                  (std::vector<bool>{true, true, c.kept}))
            << c.name;
    }
}

// With every record kept, the two ignition-off records are at indexes 4 and 7. The first journey
// runs 51.00, 51.05, 51.10: two steps, about 11.13 km, the first of them measured from the fix
// before the ignition-on.
TEST(MessageCollection, IgnitionOffCarriesTheJourneyDistanceAndTopSpeed) {
    CMessageCollection collection(kFixesAndIgnition);
    // 0.05 degrees of latitude is 5.566 km on the 6378 km sphere.
    Offer(collection, Records(Fix(1, Ten(0), 51.0, 0.0, 10), Ignition(true, Ten(1)), Fix(2, Ten(2), 51.05, 0.0, 87),
                              Fix(3, Ten(3), 51.10, 0.0, 40), Ignition(false, Ten(4)), Ignition(true, Ten(5)),
                              Fix(4, Ten(6), 51.10, 0.0, 20), Ignition(false, Ten(7))));
    auto* off = dynamic_cast<CDownloadIgnition*>(collection.GetMessageA(4));
    ASSERT_NE(off, nullptr);
    EXPECT_NEAR(off->GetDistanceInKm(), 2 * 6378 * 0.05 * 3.14159265358979 / 180, 1e-3);
    EXPECT_EQ(off->GetGPSMaxSpeedInKph(), 87);
    auto* second = dynamic_cast<CDownloadIgnition*>(collection.GetMessageA(7));
    ASSERT_NE(second, nullptr);
    // The second journey starts from the fix at 51.10 and its only fix is at 51.10 too, so the
    // distance is 0. The top speed is 20, neither the 87 of the first journey nor the 40 of the
    // fix the leg starts from: that fix lends its position but not its speed.
    EXPECT_NEAR(second->GetDistanceInKm(), 0.0, 1e-9);
    EXPECT_EQ(second->GetGPSMaxSpeedInKph(), 20);
}

TEST(MessageCollection, JourneyDistanceRunsOverFixesSinceTheLastIgnition) {
    // One step of 0.05 degrees along a meridian, radius times angle in radians, is about 5.566 km.
    const double kmPerStep = 6378 * 0.05 * 3.14159265358979 / 180;
    CMessageCollection collection(kFixesAndIgnition);
    Offer(collection, Records(Fix(1, Ten(0), 51.0, 0.0, 10), Fix(2, Ten(1), 51.05, 0.0, 30)));
    // No ignition record has arrived yet, so the distance simply runs over the fixes so far: one
    // step.
    EXPECT_NEAR(collection.GetJourneyDistance(), kmPerStep, 1e-3);
    // An ignition-on starts a journey whose first leg runs from the last fix before it.
    Offer(collection, Records(Fix(3, Ten(2), 51.10, 0.0, 50), Ignition(true, Ten(3)), Fix(4, Ten(4), 51.15, 0.0, 20),
                              Fix(5, Ten(5), 51.20, 0.0, 20)));
    // The two steps are 51.10 to 51.15 and 51.15 to 51.20; what was covered before the ignition-on
    // no longer counts. Likewise the 50 km/h of the fix before it is left out of the top speed.
    EXPECT_NEAR(collection.GetJourneyDistance(), 2 * kmPerStep, 1e-3);
    EXPECT_EQ(collection.GetJourneyMaxSpeed(), 20);
    // Truncating keeps the total of the fixes it removes.
    collection.TruncateCollectionSize(4);
    EXPECT_NEAR(collection.GetJourneyDistance(), 2 * kmPerStep, 1e-3);
}

// The window includes its start and excludes its end: 22:00 is moved and 06:00 is not. A start
// later than the end wraps over midnight, and an end of 00:00 means the end of the day. With
// outside set, the hours 8 and 12 stay and the others move.
TEST(MessageCollection, ShiftFilterMovesTheWindowsMessages) {
    const struct {
        const char* name;
        // 30 December 1899 is day zero of COleDateTime, so these values carry a time of day only.
        COleDateTime start, end;
        bool outside;
        std::vector<int> moved;  // hours of the messages moved
    } cases[] = {
        {"across midnight", At(1899, 12, 30, 22), At(1899, 12, 30, 6), false, {0, 3, 22, 23}},
        {"to midnight", At(1899, 12, 30, 8), At(1899, 12, 30, 0), false, {8, 12, 22, 23}},
        {"outside", At(1899, 12, 30, 8), At(1899, 12, 30, 20), true, {0, 3, 6, 22, 23}},
    };
    for (const auto& c : cases) {
        CMessageCollection collection(kFixesAndIgnition);
        collection.SetVehicleID("U1");
        for (int hour : {0, 3, 6, 8, 12, 22, 23}) {
            MessagePtr fix = Fix(static_cast<std::uint16_t>(hour), At(2006, 6, 15, hour));
            collection.AppendMessageToCollection(fix);
        }
        CMessageCollection target(kFixesAndIgnition);
        collection.FilterShiftTimes(target, c.start, c.end, 0, c.outside);
        std::vector<int> moved;
        for (unsigned int i = 0; i < target.GetMessageCount(); ++i) {
            moved.push_back(target.GetMessageA(i)->GetTimeStamp().GetHour());
        }
        EXPECT_EQ(moved, c.moved) << c.name;
        // The two counts adding up to the seven fixes offered show that messages are moved, not
        // copied.
        EXPECT_EQ(collection.GetMessageCount() + target.GetMessageCount(), 7u) << c.name;
        // The target was never given an id, so the filter must have passed on the one of its
        // source.
        EXPECT_EQ(target.GetVehicleId(), "U1");
    }
}

// The records stand at indexes 0 fix, 1 on, 2 fix, 3 off. A look-up gives -1 both when nothing
// suitable follows (no ignition-on after index 2) and when the start lies outside the collection,
// as -1 and 4 do.
TEST(MessageCollection, IgnitionLookUps) {
    CMessageCollection collection(kFixesAndIgnition);
    Offer(collection, Records(Fix(1, Ten(0)), Ignition(true, Ten(1)), Fix(2, Ten(2)), Ignition(false, Ten(3))));
    EXPECT_EQ(collection.GetIndexOfNextIgnitionMessage(0), 1);
    EXPECT_EQ(collection.GetIndexOfNextIgnitionOffMessage(0), 3);
    EXPECT_EQ(collection.GetIndexOfNextIgnitionOnMessage(2), -1);
    EXPECT_EQ(collection.GetIndexOfNextIgnitionMessage(-1), -1);
    EXPECT_EQ(collection.GetIndexOfNextIgnitionMessage(4), -1);

    const CIgnitionInfo on = collection.GetInfoOfNextIgnitionMessage(0);
    EXPECT_EQ(on.GetState(), CIgnitionInfo::eIgnitionOn);
    // The follow-on index is what a caller passes to the next search. Walking on from the "on"
    // record finds the "off" at 3, and one more step gives index -1, which ends such a loop.
    const CIgnitionInfo off = collection.GetInfoOfNextIgnitionMessage(on.GetFollowOnIndex());
    EXPECT_EQ(off.GetIndex(), 3);
    EXPECT_EQ(off.GetState(), CIgnitionInfo::eIgnitionOff);
    EXPECT_EQ(collection.GetInfoOfNextIgnitionMessage(off.GetFollowOnIndex()).GetIndex(), -1);
    EXPECT_TRUE(off.IsValid());

    COleDateTime first;
    COleDateTime last;
    // 411 selects the two fixes here, and first and last are filled with the times of the earliest
    // and the latest of them.
    EXPECT_EQ(collection.GetSpecialMessageCount(411, first, last), 2u);
    EXPECT_EQ(first, Ten(0));
    EXPECT_EQ(last, Ten(2));
    collection.TruncateCollectionSize(2);
    EXPECT_EQ(collection.GetMessageCount(), 2u);
    // Fixes and ignition records alternate, so the two neighbours left at either end of the list
    // include exactly one ignition record.
    EXPECT_EQ(collection.GetSpecialMessageCount(603, first, last), 1u);
}

}  // namespace message_collection_cases
}  // namespace

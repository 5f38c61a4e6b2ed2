// A session unit's log with journeys: the journey key of the script, and the
// records the unit sends, as the office's record classes read them.
#include <gtest/gtest.h>

#include <algorithm>

#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/MsgDiscriminator.h"
#include "shared/geo/OrbelMetrics.h"
#include "tools/unitsim/Script.h"
#include "tools/unitsim/SessionLog.h"

namespace unitsim_test {
namespace {

using unitsim::SessionLog;
using Kind = SessionLog::Kind;

TEST(UnitSimScript, JourneyKey) {
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"unit 0123 session=12 journey=2-9", true},
        {"unit 0123 session=12 journey=0-3 journey=5-20", true},  // may end beyond the last fix
        {"unit 0123 journey=3-3", false},
        {"unit 0123 journey=4-2", false},
        {"unit 0123 journey=-1-2", false},
        {"unit 0123 journey=2", false},
        {"unit 0123 journey=1-5 journey=5-8", false},  // starts before the one before ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_EQ(unitsim::ReadScript(c.line, error).has_value(), c.accepted) << error;
    }
}

// The office reads each record of the log as the class its wire type names,
// numbered by its position, in time order.
TEST(SessionLogTest, JourneysPutIgnitionRecordsAroundTheirFixesInTimeOrder) {
    const SessionLog log(3, 6, {{1, 3}, {4, 8}});
    const std::vector<std::pair<Kind, int>> expected = {
        {Kind::Fix, 0},         {Kind::IgnitionOn, 1}, {Kind::Fix, 1}, {Kind::Fix, 2},
        {Kind::Fix, 3},         {Kind::IgnitionOff, 3}, {Kind::IgnitionOn, 4}, {Kind::Fix, 4},
        {Kind::Fix, 5},         {Kind::IgnitionOff, 8}};
    ASSERT_EQ(log.Size(), static_cast<int>(expected.size()));
    int ignitionSequence = 0;
    COleDateTime previousIgnition;
    for (int position = 0; position < log.Size(); ++position) {
        SCOPED_TRACE(position);
        const auto& entry = log.Entries()[static_cast<std::size_t>(position)];
        EXPECT_EQ(std::make_pair(entry.kind, entry.minute), expected[static_cast<std::size_t>(position)]);
        const unitsim::Bytes frame = log.Record(position);
        ASSERT_TRUE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), frame.size()));
        const COleDateTime time = SessionLog::Start() + COleDateTimeSpan(0, 0, entry.minute, 0);
        if (entry.kind == Kind::Fix) {
            CGsmDownloadFix fix;
            ASSERT_EQ(frame.size(), fix.GetSize());
            std::copy(frame.begin(), frame.end(), fix.GetMessagePointer());
            EXPECT_EQ(fix.GetSequenceNumber().Extract(), position);
            EXPECT_EQ(fix.GetTimeStamp(), time);
            continue;
        }
        CGsmDownloadIgnition ignition;
        ASSERT_EQ(frame.size(), ignition.GetSize());
        std::copy(frame.begin(), frame.end(), ignition.GetMessagePointer());
        EXPECT_EQ(ignition.GetSequenceNumber().Extract(), position);
        EXPECT_EQ(ignition.GetTimeStamp(), time);
        EXPECT_EQ(ignition.IsIgnitionOn(), entry.kind == Kind::IgnitionOn);
        EXPECT_EQ(ignition.GetIgnitionSequenceNumber(), ++ignitionSequence);
        EXPECT_EQ(ignition.GetTimeOfPreviousIgnitionMessage().GetStatus() == COleDateTime::valid,
                  ignitionSequence > 1);
        if (ignitionSequence > 1) {
            EXPECT_EQ(ignition.GetTimeOfPreviousIgnitionMessage(), previousIgnition);
        }
        previousIgnition = time;
        // A journey goes somewhere; standing still does not.
        EXPECT_EQ(ignition.GetDistanceInKm() > 0, entry.kind == Kind::IgnitionOff);
        EXPECT_EQ(ignition.GetEngineTime(), -1);
    }
}

// The unit stands while its ignition is off and, on a journey, goes each
// minute as far as its speed takes it; a unit without journeys never stops.
TEST(SessionLogTest, TheTrackMovesOnlyOnJourneys) {
    const auto legMetres = [](const SessionLog::Position& a, const SessionLog::Position& b) {
        return 1000.0 * NOrbelMetrics::GetDistanceKm(a.longitude, a.latitude, b.longitude, b.latitude,
                                                     NOrbelMetrics::eDistanceHaversine);
    };
    const SessionLog journeys(5, 12, {{2, 6}});
    const SessionLog always(5, 12, {});
    for (int minute = 1; minute < 12; ++minute) {
        SCOPED_TRACE(minute);
        const bool moving = minute > 2 && minute <= 6;
        for (const SessionLog* log : {&journeys, &always}) {
            const SessionLog::Position before = log->FixPosition(minute - 1), at = log->FixPosition(minute);
            if (log == &journeys && !moving) {
                EXPECT_EQ(at.speedMetresPerSecond, 0.0);
                EXPECT_NEAR(legMetres(before, at), 0.0, 1e-6);
                continue;
            }
            EXPECT_GT(at.speedMetresPerSecond, 0.0);
            EXPECT_NEAR(legMetres(before, at), at.speedMetresPerSecond * 60.0, at.speedMetresPerSecond * 0.6);
            EXPECT_GT(at.latitude, 50.0);  // still in Britain
            EXPECT_LT(at.latitude, 56.0);
        }
    }
}

// A journey's distance runs from its first fix to its last, not from where
// the unit stood before; the odometer adds the journeys.
TEST(SessionLogTest, DistancesAreTheJourneysLegsAndTheOdometerAddsThem) {
    const SessionLog log(3, 6, {{1, 3}, {4, 8}});
    const auto read = [&](int position) {
        CGsmDownloadIgnition ignition;
        const unitsim::Bytes frame = log.Record(position);
        std::copy(frame.begin(), frame.end(), ignition.GetMessagePointer());
        return ignition;
    };
    CGsmDownloadIgnition firstOn = read(1), firstOff = read(5), secondOff = read(9);
    EXPECT_NEAR(firstOff.GetOdometerInKm() - firstOn.GetOdometerInKm(), firstOff.GetDistanceInKm(), 0.01);
    EXPECT_NEAR(secondOff.GetOdometerInKm() - firstOff.GetOdometerInKm(), secondOff.GetDistanceInKm(), 0.01);
    // The second journey has two fixes (minutes 4 and 5): one leg.
    const SessionLog::Position from = log.FixPosition(4), to = log.FixPosition(5);
    EXPECT_NEAR(secondOff.GetDistanceInKm(),
                NOrbelMetrics::GetDistanceKm(from.longitude, from.latitude, to.longitude, to.latitude,
                                             NOrbelMetrics::eDistanceHaversine),
                0.001);
}

// Each logged fix carries the leg from the fix before it, as a unit
// measures it: nothing for the first fix and while standing.
TEST(SessionLogTest, ALoggedFixCarriesTheLegFromTheFixBefore) {
    const SessionLog log(3, 6, {{1, 3}});
    for (int position = 0; position < log.Size(); ++position) {
        const SessionLog::Entry& entry = log.Entries()[static_cast<std::size_t>(position)];
        if (entry.kind != Kind::Fix) continue;
        SCOPED_TRACE(entry.minute);
        CGsmDownloadFix fix;
        const unitsim::Bytes frame = log.Record(position);
        std::copy(frame.begin(), frame.end(), fix.GetMessagePointer());
        double legKm = 0.0;
        if (entry.minute > 0) {
            const SessionLog::Position from = log.FixPosition(entry.minute - 1), to = log.FixPosition(entry.minute);
            legKm = NOrbelMetrics::GetDistanceKm(from.longitude, from.latitude, to.longitude, to.latitude,
                                                 NOrbelMetrics::eDistanceHaversine);
        }
        EXPECT_NEAR(fix.GetKmFromPreviousFix(), legKm, 0.005);
        EXPECT_EQ(fix.GetKmFromPreviousFix() > 0.0, entry.minute == 2 || entry.minute == 3);
    }
}

}  // namespace
}  // namespace unitsim_test

// Trip crunching over small collections of one day: the tiling of the
// trip, shift cutting and flagging, odometer readings, positions, power
// take-off intervals and the daily totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zentrice/tests/reports/ReportTestSupport.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/journeys/TripCruncher.h"

namespace {
namespace trip_cruncher_cases {

namespace {

using namespace report_test;

// One expected or actual tile of the trip. The tables below fill it in this member order: kind,
// start, end, complete, flagged.
struct SPart {
    CAnyChunk::E_ChunkType type;
    COleDateTime start, end;
    bool complete;
    bool flagged;
};

// Flattens the sub-chunks into plain values, in the order the trip holds them, so that a test can
// compare them with a table.
std::vector<SPart> PartsOf(const CTripChunk& trip)
{
    std::vector<SPart> parts;
    for (const CAnyChunk* sub : trip.GetSubChunks()) {
        // IsComplete is reached through CAnyOrbelChunk, hence the cast. The sub-chunks of a trip
        // given to this helper must be of that class.
        const auto* chunk = dynamic_cast<const CAnyOrbelChunk*>(sub);
        parts.push_back({sub->GetType(), sub->GetStart(), sub->GetEnd(), chunk->IsComplete(), sub->IsFlagged()});
    }
    return parts;
}

// Compares the trip with the expected tiles one by one, then lets the trip check its own sequence.
void ExpectParts(const CTripChunk& trip, const std::vector<SPart>& expected)
{
    const std::vector<SPart> parts = PartsOf(trip);
    // The count has to match before the loop indexes both vectors with one counter. On a mismatch
    // ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("sub-chunk " + std::to_string(i));
        EXPECT_EQ(parts[i].type, expected[i].type);
        // Times are compared as formatted text, because they are floating-point day counts and a
        // computed 16:30 may differ in its last bits.
        EXPECT_EQ(parts[i].start.Format(), expected[i].start.Format());
        EXPECT_EQ(parts[i].end.Format(), expected[i].end.Format());
        EXPECT_EQ(parts[i].complete, expected[i].complete);
        EXPECT_EQ(parts[i].flagged, expected[i].flagged);
    }
    EXPECT_EQ(trip.verifyPerfectSequence(), 0);
}

// A shift window on the reference day.
CChunk Shift(int startHour, int endHour)
{
    // m_dt counts days, so an hour is 1/24. Shift(8, 17) runs from 08:00 to 17:00, and an end hour
    // of 24 adds a whole day, giving the next midnight.
    const COleDateTime day(1988, 3, 21, 0, 0, 0);
    return CChunk(COleDateTime(day.m_dt + startHour / 24.0), COleDateTime(day.m_dt + endHour / 24.0));
}

// Bundles what a one-day crunch needs. The third argument of At is the day, counted from 1, so
// At(0, 0, 2) is the midnight that ends the first day.
struct STrip {
    CReportCalculationInfo info;
    CTripChunk trip{At(0), At(0, 0, 2)};
    // Initialised from info, so info has to stay declared above it: members are built in
    // declaration order.
    CTripCruncher cruncher{info, false};

    // Crunches the messages over the whole span of the trip. The default shift covers the full
    // day, so every tile then comes out flagged and no shift boundary falls inside it.
    void Crunch(CMessageCollection& messages, const CChunk& shift = Shift(0, 24))
    {
        CShiftInfo shiftInfo(shift);
        cruncher.Crunch(trip, messages, CChunk(At(0), At(0, 0, 2)), shiftInfo, 5);
    }
};

constexpr auto kMissing = CAnyChunk::eMissingData;
constexpr auto kStanding = CAnyChunk::eStanding;
constexpr auto kJourney = CAnyChunk::eJourney;
constexpr auto kSuspicious = CAnyChunk::eSuspicious;

// Follows two on/off pairs through a day and expects tiles without a gap from midnight to
// midnight.
TEST(TripCruncher, ADayOfIgnitionsTilesTheTrip)
{
    auto messages = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(FixRecord(At(8)));
        // The arguments are on or off, time, sequence number and odometer. The sequence numbers 1
        // to 4 have no gap, so the intervals between the records count as proven.
        r.push_back(IgnitionRecord(true, At(9), 1, 1000));
        r.push_back(IgnitionRecord(false, At(10), 2, 1040));
        r.push_back(IgnitionRecord(true, At(14), 3, 1040));
        r.push_back(IgnitionRecord(false, At(15), 4, 1060));
        r.push_back(FixRecord(At(18)));
        return r;
    }());
    STrip t;
    t.Crunch(*messages);
    // Before the first fix and after the last one nothing is known, hence missing. The standings
    // at 08:00 and 15:00 are incomplete because an ignition record bounds them on one side only;
    // the one from 10:00 to 14:00 has a record at both ends.
    ExpectParts(t.trip, {{kMissing, At(0), At(8), true, true},
                         {kStanding, At(8), At(9), false, true},
                         {kJourney, At(9), At(10), true, true},
                         {kStanding, At(10), At(14), true, true},
                         {kJourney, At(14), At(15), true, true},
                         {kStanding, At(15), At(18), false, true},
                         {kMissing, At(18), At(0, 0, 2), true, true}});
    EXPECT_TRUE(t.cruncher.HasIgnitionData());
    // The trip takes its readings from the outermost ignition records: 1000 at 09:00 and 1060 at
    // 15:00.
    EXPECT_DOUBLE_EQ(t.trip.GetInitialOdometerReading(), 1000);
    EXPECT_DOUBLE_EQ(t.trip.GetFinalOdometerReading(), 1060);
}

// Each case breaks the regular on/off pattern in one way and lists the tiles that must result.
TEST(TripCruncher, ContradictingOrMissingIgnitionsGiveSuspiciousIntervals)
{
    struct SCase {
        const char* name;
        // A plain function pointer, to which the captureless lambdas convert. The records of a
        // case are built only when its turn comes.
        std::vector<MessagePtr> (*records)();
        std::vector<SPart> parts;
        bool hasIgnition;
    };
    const SCase cases[] = {
        {"two ons in a row",
         [] {
             std::vector<MessagePtr> r;
             r.push_back(FixRecord(At(8)));
             // Sequence numbers 1 and 2 follow each other, so no record was lost, yet two ons
             // contradict each other. The time between them is suspicious, and so is the time up
             // to the last fix, which is incomplete because no ignition record ends it.
             r.push_back(IgnitionRecord(true, At(9), 1));
             r.push_back(IgnitionRecord(true, At(10), 2));
             r.push_back(FixRecord(At(11)));
             return r;
         },
         {{kMissing, At(0), At(8), true, true},
          {kStanding, At(8), At(9), false, true},
          {kSuspicious, At(9), At(10), true, true},
          {kSuspicious, At(10), At(11), false, true},
          {kMissing, At(11), At(0, 0, 2), true, true}},
         true},
        {"a lost ignition record between 7 and 9",
         [] {
             std::vector<MessagePtr> r;
             // Number 8 is absent between 7 and 9, so the on/off pair cannot be taken as one
             // journey and 09:00 to 10:00 becomes suspicious. The off at 10:00 still starts a
             // standing.
             r.push_back(FixRecord(At(8)));
             r.push_back(IgnitionRecord(true, At(9), 7));
             r.push_back(IgnitionRecord(false, At(10), 9));
             r.push_back(FixRecord(At(11)));
             return r;
         },
         {{kMissing, At(0), At(8), true, true},
          {kStanding, At(8), At(9), false, true},
          {kSuspicious, At(9), At(10), true, true},
          {kStanding, At(10), At(11), false, true},
          {kMissing, At(11), At(0, 0, 2), true, true}},
         true},
        {"no ignition records",
         [] {
             std::vector<MessagePtr> r;
             // Fixes alone show that the unit was alive from 08:00 to 11:00 but not what the
             // vehicle did, so the span is suspicious and no ignition data is reported.
             r.push_back(FixRecord(At(8)));
             r.push_back(FixRecord(At(11)));
             return r;
         },
         {{kMissing, At(0), At(8), true, true},
          {kSuspicious, At(8), At(11), true, true},
          {kMissing, At(11), At(0, 0, 2), true, true}},
         false},
        {"a single message lasts a minute",
         [] {
             std::vector<MessagePtr> r;
             // A lone message has no duration of its own. It gets the minute from 08:00 to 08:01,
             // and missing time fills the rest on both sides.
             r.push_back(FixRecord(At(8)));
             return r;
         },
         {{kMissing, At(0), At(8), true, true},
          {kSuspicious, At(8), At(8, 1), true, true},
          {kMissing, At(8, 1), At(0, 0, 2), true, true}},
         false},
        {"no messages", [] { return std::vector<MessagePtr>(); }, {{kMissing, At(0), At(0, 0, 2), true, true}},
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto messages = CollectionOf(c.records());
        // A new trip and cruncher for each case, so that HasIgnitionData cannot carry over from
        // the case before.
        STrip t;
        t.Crunch(*messages);
        ExpectParts(t.trip, c.parts);
        EXPECT_EQ(t.cruncher.HasIgnitionData(), c.hasIgnition);
    }
}

// With a shift from 08:00 to 17:00, the standing from 07:00 to 16:30 is split at 08:00 and only
// its later part is flagged. The journey from 16:30 to 17:30 spans 17:00 but stays whole, and is
// flagged because part of it lies in the shift.
TEST(TripCruncher, ShiftBoundariesCutEveryKindButJourneys)
{
    auto messages = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(FixRecord(At(7)));
        r.push_back(IgnitionRecord(true, At(16, 30), 1));
        r.push_back(IgnitionRecord(false, At(17, 30), 2));
        r.push_back(FixRecord(At(19)));
        return r;
    }());
    STrip t;
    t.Crunch(*messages, Shift(8, 17));
    ExpectParts(t.trip, {{kMissing, At(0), At(7), true, false},
                         {kStanding, At(7), At(8), false, false},
                         {kStanding, At(8), At(16, 30), true, true},
                         {kJourney, At(16, 30), At(17, 30), true, true},
                         {kStanding, At(17, 30), At(19), false, false},
                         {kMissing, At(19), At(0, 0, 2), true, false}});
}

// The first journey carries fixes and the second has none, so the second journey and the standing
// before it must take their position from the last known fix.
TEST(TripCruncher, PositionsReachJourneysWithoutFixesAndStandings)
{
    auto messages = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(IgnitionRecord(true, At(9), 1));
        r.push_back(FixRecord(At(9, 1), 51.5, -0.1, 0));
        r.push_back(FixRecord(At(9, 5), 51.6, -0.2, 30));
        r.push_back(FixRecord(At(9, 30), 52.0, -1.0, 0));
        // The last fix before the ignition goes off. Its position, 52.0 and -1.0, is the one
        // expected everywhere below.
        r.push_back(FixRecord(At(9, 40), 52.0, -1.0, 0));
        r.push_back(IgnitionRecord(false, At(10), 2));
        r.push_back(IgnitionRecord(true, At(14), 3));
        r.push_back(IgnitionRecord(false, At(15), 4));
        return r;
    }());
    STrip t;
    t.Crunch(*messages);
    // Copied into a vector so that the tiles can be picked by index.
    const std::vector<CAnyChunk*> subs(t.trip.GetSubChunks().begin(), t.trip.GetSubChunks().end());
    // missing, the edge before the first record, journey, standing, journey,
    // the edge after the last record, missing
    ASSERT_EQ(subs.size(), 7u);
    const auto* second = dynamic_cast<CJourneyChunk*>(subs[4]);
    ASSERT_NE(second, nullptr);
    // Without fixes the second journey shows no movement, so its single sub-chunk is idling.
    ASSERT_EQ(second->GetNumSubChunks(), 1);
    const auto* idling = dynamic_cast<CAnyOrbelChunk*>(second->GetFirstSubChunk());
    EXPECT_EQ(idling->GetType(), CAnyChunk::eIdling);
    EXPECT_NEAR(idling->GetStartLatitude(), 52.0, 1e-6);
    EXPECT_NEAR(second->GetEndLongitude(), -1.0, 1e-6);
    const auto* standing = dynamic_cast<CAnyOrbelChunk*>(subs[3]);
    EXPECT_EQ(standing->GetType(), kStanding);
    EXPECT_NEAR(standing->GetStartLatitude(), 52.0, 1e-6);
    EXPECT_NEAR(standing->GetEndLatitude(), 52.0, 1e-6);
}

// Only the interval between the records at 10:00 and 10:20 counts as active; the record at 09:00
// does not open it. The positions at its ends come from those two records, latitude 51.0 and 53.0.
TEST(TripCruncher, PowerTakeOffIntervalsFromRealTimeEvents)
{
    auto events = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(EventsRecord(At(9), {4096}, 50.0, 1.0));
        r.push_back(EventsRecord(At(10), {0}, 51.0, 2.0));
        r.push_back(EventsRecord(At(10, 20), {1}, 53.0, 3.0));
        return r;
    }());
    CReportCalculationInfo info;
    CTripCruncher cruncher(info, false);
    CCuteChunk parent(At(0), At(0, 0, 2));
    cruncher.CrunchPowerTakeOff(parent, *events, CChunk(At(9), At(12)));
    // Stays null when no active interval was made, which the assertion after the loop catches
    // before the pointer is used.
    const CAnyOrbelChunk* active = nullptr;
    for (CAnyChunk* sub : parent.GetSubChunks()) {
        if (sub->GetType() == CAnyChunk::eActive) {
            active = dynamic_cast<CAnyOrbelChunk*>(sub);
        }
    }
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetStart().Format(), At(10).Format());
    EXPECT_EQ(active->GetEnd().Format(), At(10, 20).Format());
    EXPECT_NEAR(active->GetEndLatitude(), 53.0, 1e-6);
    EXPECT_NEAR(active->GetStartLatitude(), 51.0, 1e-6);
}

// Per-day totals as the vehicle data receives them.
class CRecordingDay : public NReportObjects::ICommonVehicleData {
public:
    // Sums in seconds: an hour of ignition arrives as 3600. The calls add up, since a day may
    // receive several intervals of one kind.
    int standing = 0, ignition = 0, idling = 0, moving = 0, wonky = 0, suspicious = 0, missing = 0;
    int active = 0, activeIdling = 0, activeMoving = 0;
    void AddStandingTime(int s) override { standing += s; }
    void AddIgnitionTime(int s) override { ignition += s; }
    void AddIdlingTime(int s) override { idling += s; }
    void AddMovingTime(int s) override { moving += s; }
    void AddWonkyTime(int s) override { wonky += s; }
    void AddSuspiciousTime(int s) override { suspicious += s; }
    void AddMissingTime(int s) override { missing += s; }
    void AddActiveTime(int s) override { active += s; }
    void AddActiveIdlingTime(int s) override { activeIdling += s; }
    void AddActiveMovingTime(int s) override { activeMoving += s; }
    // The test checks none of the following figures, so they are dropped.
    void AddActiveWonkyTime(int) override {}
    void AddActiveOtherTime(int) override {}
    void AddInactiveTime(int) override {}
    void AddInactiveIdlingTime(int) override {}
    void AddInactiveMovingTime(int) override {}
    void AddInactiveWonkyTime(int) override {}
    void AddInactiveOtherTime(int) override {}
    void AddFuelConsumption(const double&) override {}
    void AddDistance(const double&) override {}
    void ChallengeMaxSpeedKph(double) override {}
};

// Stands in for the vehicle's report data and keeps what FillDailyVehicleData delivers, one
// recording day for each day it asks for.
class CRecordingVehicle : public NReportObjects::IDailyVehicleData {
public:
    // Held by pointer, so that the reference handed out for one day stays valid when the vector
    // grows for the next.
    std::vector<std::unique_ptr<CRecordingDay>> days;
    double odometer = 0;
    NReportObjects::ICommonVehicleData& CreateAnotherDay(const CChunk&) override
    {
        days.push_back(std::make_unique<CRecordingDay>());
        return *days.back();
    }
    void SetFinalOdometerReading(const double& km) override { odometer = km; }
    void SetFinalEngineTimeReading(long) override {}
    void CreateSummaryOfAllDays() override {}
    const NReportObjects::ICommonVehicleData* GetSummaryPtr() const override { return nullptr; }
};

// Two days with one journey each, and a power take-off interval from 09:10 to 09:20 inside the
// first journey.
TEST(TripCruncher, DailyTotalsPerShiftDayWithPowerTakeOffUnderJourneys)
{
    auto messages = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(IgnitionRecord(true, At(9), 1, 100));
        r.push_back(IgnitionRecord(false, At(10), 2, 100));  // no distance: idling
        r.push_back(IgnitionRecord(true, At(9, 0, 2), 3, 120));
        r.push_back(IgnitionRecord(false, At(11, 0, 2), 4, 150));
        return r;
    }());
    auto events = CollectionOf([] {
        std::vector<MessagePtr> r;
        r.push_back(EventsRecord(At(9, 10), {0}));
        r.push_back(EventsRecord(At(9, 20), {1}));
        return r;
    }());
    CReportCalculationInfo info;
    CTripCruncher cruncher(info, false);
    CTripChunk trip(At(0), At(0, 0, 3));
    CShiftInfo shift(Shift(0, 24));
    cruncher.Crunch(trip, *messages, CChunk(At(0), At(0, 0, 3)), shift, 5);
    CCuteChunk powerTakeOff(At(0), At(0, 0, 3));
    cruncher.CrunchPowerTakeOff(powerTakeOff, *events, CChunk(At(9), At(11, 0, 2)));
    // Both crunches have to be done before this step, and it has to come before the totals, which
    // count active time under the journeys.
    AttachPowerTakeOff(powerTakeOff, trip);

    CRecordingVehicle vehicle;
    EXPECT_EQ(cruncher.FillDailyVehicleData(trip, vehicle, shift, Shift(0, 24)), 0);
    ASSERT_EQ(vehicle.days.size(), 2u);
    EXPECT_EQ(vehicle.days[0]->ignition, 3600);
    EXPECT_EQ(vehicle.days[0]->missing, 9 * 3600);
    // 09:10 to 09:20 is 600 seconds. The journey around it covered no distance, so the same 600
    // seconds are also active idling.
    EXPECT_EQ(vehicle.days[0]->active, 600);
    EXPECT_EQ(vehicle.days[0]->activeIdling, 600);
    EXPECT_EQ(vehicle.days[1]->ignition, 2 * 3600);
    // The last record is at 11:00, which leaves 13 hours to midnight. On the first day it is the 9
    // hours before the first record.
    EXPECT_EQ(vehicle.days[1]->missing, 13 * 3600);
    // The standing runs from 10:00 to 09:00 the next day, 14 plus 9 hours. Only the sum over both
    // days is checked.
    EXPECT_EQ(vehicle.days[0]->standing + vehicle.days[1]->standing, 23 * 3600);
    EXPECT_DOUBLE_EQ(vehicle.odometer, 150);
}

}  // namespace

}  // namespace trip_cruncher_cases
}  // namespace

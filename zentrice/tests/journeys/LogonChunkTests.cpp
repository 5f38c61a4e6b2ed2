// Driver logon spans: the span builder, journeys hung under overlapping
// spans, the logon set's totals, and power take-off pieces under journeys.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zentrice/tests/reports/ReportTestSupport.h"
#include "zentrice/journeys/LogonChunks.h"

namespace {
namespace logon_chunk_cases {

namespace {

using namespace report_test;

// Checks how login and logout records turn into spans, how journeys are attached to the spans they
// overlap, and how driver figures are summed from those spans. The tests build small chunk trees
// by hand and read the results back through getters. A span can hang under a unit chunk and a
// driver chunk at once, so journeys attached through the unit also show up in the driver's
// figures. Totals are recalculated before the set's figures are read, and again after span flags
// change. The last test cuts power take-off pieces along the activity chunks below a journey.
struct SSpan {
    COleDateTime start, end;
    int driver;
};

// The return value of CrunchLogons is the number of errors, and the spans are left as sub-chunks
// of the unit. Each case lists the records in the order they arrive, with the spans and the error
// count they must give.
TEST(LogonCruncher, SpansOnlyForALoginMatchedByItsLogout)
{
    struct SCase {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Calling it
        // inside the loop builds fresh records for each case.
        std::vector<MessagePtr> (*records)();
        std::vector<SSpan> spans;
        int errors;
    };
    const SCase cases[] = {
        {"one span",
         [] {
             std::vector<MessagePtr> r;
             r.push_back(LoginRecord(At(8), 1234));
             r.push_back(LogoutRecord(At(12), 1234));
             return r;
         },
         {{At(8), At(12), 1234}}, 0},
        {"logout of another PIN, then a login is accepted",
         [] {
             std::vector<MessagePtr> r;
             r.push_back(LoginRecord(At(8), 1234));
             // The wrong PIN costs one error and also drops the pending login of 1234. If that
             // login stayed open, the login of 42 at 13:00 would be a second login in a row and
             // the count would not stop at 1.
             r.push_back(LogoutRecord(At(12), 5678));
             r.push_back(LoginRecord(At(13), 42));
             r.push_back(LogoutRecord(At(14), 42));
             return r;
         },
         {{At(13), At(14), 42}}, 1},
        {"two logins in a row: the second opens the span",
         [] {
             std::vector<MessagePtr> r;
             r.push_back(LoginRecord(At(8), 1));
             // The login of PIN 1 never gets a span. The two errors match the two odd records
             // here: this repeated login, and the logout at 11:00 that finds no open login.
             r.push_back(LoginRecord(At(9), 2));
             r.push_back(LogoutRecord(At(10), 2));
             r.push_back(LogoutRecord(At(11), 2));
             return r;
         },
         {{At(9), At(10), 2}}, 2},
        {"a logout stamped before the login is ignored",
         [] {
             std::vector<MessagePtr> r;
             r.push_back(LoginRecord(At(8), 7));
             // This logout carries the right PIN but lies an hour before the login. It neither
             // closes the span nor counts as an error, so the logout at 09:00 can still close it.
             r.push_back(LogoutRecord(At(7), 7));
             r.push_back(LogoutRecord(At(9), 7));
             return r;
         },
         {{At(8), At(9), 7}}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto logins = CollectionOf(c.records());
        CLogonChunk unit(At(0), At(0, 0, 2), "U1", -1);
        // Set before crunching, because the spans are expected to take over index 3 and the name
        // U1 from the unit. The test never sets either on a span.
        unit.SetUnitIndex(3);
        EXPECT_EQ(CLogonCruncher().CrunchLogons(unit, *logins, unit), c.errors);
        // This has to stop the test on a mismatch: the loop below advances the iterator once per
        // expected span and would run past the end of a shorter list.
        ASSERT_EQ(unit.GetNumSubChunks(), static_cast<int>(c.spans.size()));
        auto it = unit.GetSubChunks().begin();
        for (const SSpan& expected : c.spans) {
            const auto* span = dynamic_cast<CLogonChunk*>(*it++);
            // Comparing the formatted text avoids false failures from tiny differences in the
            // floating-point value inside COleDateTime.
            EXPECT_EQ(span->GetStart().Format(), expected.start.Format());
            EXPECT_EQ(span->GetEnd().Format(), expected.end.Format());
            EXPECT_EQ(span->GetDriverId(), expected.driver);
            EXPECT_EQ(span->GetName(), "U1");
            EXPECT_EQ(span->GetUnitIndex(), 3);
        }
        // The spans live on the heap while the unit is a local object, so they are released here,
        // after the last read through the iterator.
        unit.DestroySubChunks();
    }
}

// A flagged journey with its fuel and moving total.
CJourneyChunk* Journey(const COleDateTime& start, const COleDateTime& end, double fuel, long moving)
{
    auto* journey = new CJourneyChunk(start, end);
    // Totals over sub-chunks take in flagged chunks, so an unflagged journey would add nothing to
    // its span.
    journey->SetFlag(true);
    journey->SetFuelConsumption(fuel);
    // Every journey has the same distance, so a distance total shows how many journeys were
    // counted: 20 means two, 30 means three.
    journey->SetDistance(10);
    journey->AddMovingTotal(moving);
    return journey;
}

// One span hangs under both a unit and a driver. Attaching the trip to the unit must therefore
// change the driver's figures as well, without a second attach call.
TEST(LogonChunkSet, JourneysUnderSpansAndTheDriversTotals)
{
    CTripChunk trip(At(0), At(0, 0, 2));
    trip.AddSubChunk(*new CStandingChunk(At(0), At(9)));
    trip.AddSubChunk(*Journey(At(9), At(10), 3.0, 100));
    trip.AddSubChunk(*new CStandingChunk(At(10), At(11, 30)));
    // This journey starts before the logout at 12:00 and ends after it. It still goes under the
    // span as a whole, with all of its fuel and distance.
    trip.AddSubChunk(*Journey(At(11, 30), At(12, 30), 2.5, 200));
    trip.AddSubChunk(*new CStandingChunk(At(12, 30), At(0, 0, 2)));

    LogonUnitList units{new CLogonChunk(At(0), At(0, 0, 2), "U1", -1)};
    auto* span = new CLogonChunk(At(8), At(12), "U1", 1234);
    span->SetFlag(true);
    units.front()->AddSubChunk(*span);
    LogonDriverMap drivers{{1234, new CLogonChunk(At(0), At(0, 0, 2), "", 1234)},
                           {99, new CLogonChunk(At(0), At(0, 0, 2), "", 99)}};
    // The driver gets the same object as the unit, not a copy. Both parents point to it, which
    // matters for the clean-up at the end.
    drivers[1234]->AddSubChunk(*span);

    // The span's fuel and distance are checked straight after this call with no recalculation in
    // between, so attaching also refreshes the span's totals: 3.0 + 2.5 = 5.5.
    AttachJourneysToLogons(trip, *units.front());
    EXPECT_EQ(span->GetNumSubChunks(), 2);
    EXPECT_DOUBLE_EQ(span->GetFuelConsumption(), 5.5);
    EXPECT_DOUBLE_EQ(span->GetDistance(), 20);
    // The second journey outlasts the logout by 30 minutes and stretches the logged-on time from
    // 14400 to 16200 seconds.
    EXPECT_EQ(drivers[1234]->GetLoggedOnSeconds(), 4 * 3600 + 1800);  // 08:00 to 12:30

    CLogonChunkSet set(units, drivers);
    set.RecalculateDriverTotals();
    EXPECT_EQ(set.GetNumUnits(), 1);
    EXPECT_EQ(set.GetNumDrivers(), 2);
    // Driver 99 has no span and is not active. Averages divide by active drivers only, so the
    // average moving time below is 300 / 1 = 300 and not 150.
    EXPECT_EQ(set.GetNumActiveDrivers(), 1);
    int moving, idling, wonky, averageMoving, averageIdling, averageWonky;
    set.GetActivityTimes(moving, idling, wonky, averageMoving, averageIdling, averageWonky);
    EXPECT_EQ(moving, 300);
    EXPECT_EQ(averageMoving, 300);
    int span4, envelope, averageSpan, averageEnvelope;
    set.GetLoggedOnTimes(span4, envelope, averageSpan, averageEnvelope);
    // The first figure covers login to logout, 14400 seconds. The envelope also includes the
    // journey time after the logout, 16200 seconds.
    EXPECT_EQ(span4, 4 * 3600);
    EXPECT_EQ(envelope, 4 * 3600 + 1800);
    double distance, fuel;
    set.GetDistanceAndFuel(distance, fuel);
    EXPECT_DOUBLE_EQ(fuel, 5.5);
    EXPECT_EQ(CLogonChunkSet::GetFirstLoggedOnTime(*units.front()).Format(), At(8).Format());

    // A span starting before the analysis period is no longer counted.
    set.UnflagSpansOutside(CChunk(At(9), At(0, 0, 2)));
    EXPECT_FALSE(span->IsFlagged());
    set.RecalculateDriverTotals();
    EXPECT_EQ(set.GetNumActiveDrivers(), 0);

    // Deleting a driver must leave its spans alone, since the shared span is destroyed once,
    // through the unit below. Calling DestroySubChunks on the driver too would free it twice.
    for (auto& [id, driver] : drivers) {
        delete driver;
    }
    units.front()->DestroySubChunks();
    delete units.front();
}

TEST(LogonChunkSet, AnEmptyTripPartInsideASpanDoesNotHideTheJourneyAfterIt)
{
    // The trip cruncher leaves an empty standing chunk where the ignition
    // comes on; the journey after it still falls under the span.
    CTripChunk trip(At(0), At(0, 0, 2));
    trip.AddSubChunk(*new CMissingDataChunk(At(0), At(7)));
    // This chunk has no length and lies inside the span, which starts at 06:55. A search that gave
    // up at the first chunk without overlap would never reach the journey.
    trip.AddSubChunk(*new CStandingChunk(At(7), At(7)));
    trip.AddSubChunk(*Journey(At(7), At(8, 30), 1.0, 100));
    trip.AddSubChunk(*new CStandingChunk(At(8, 30), At(0, 0, 2)));
    LogonUnitList units{new CLogonChunk(At(0), At(0, 0, 2), "U1", -1)};
    auto* span = new CLogonChunk(At(6, 55), At(8, 35), "U1", 1234);
    span->SetFlag(true);
    units.front()->AddSubChunk(*span);

    AttachJourneysToLogons(trip, *units.front());
    // Only the journey is attached; the missing-data and standing chunks that touch the span are
    // left out.
    EXPECT_EQ(span->GetNumSubChunks(), 1);
    EXPECT_EQ(span->GetMovingTime(), 100);
    units.front()->DestroySubChunks();
    delete units.front();
}

TEST(LogonChunkSet, AveragesAndUnknownFuelOverActiveDrivers)
{
    LogonUnitList units;
    LogonDriverMap drivers;
    // No trip or unit holds these journeys and spans, so the vectors own them. The driver chunks
    // are raw pointers and are deleted at the end.
    std::vector<std::unique_ptr<CJourneyChunk>> journeys;
    std::vector<std::unique_ptr<CLogonChunk>> spans;
    int pin = 1;
    for (long moving : {100L, 200L, 301L}) {
        journeys.emplace_back(Journey(At(9), At(10), -1.0, moving));
        spans.push_back(std::make_unique<CLogonChunk>(At(9), At(10), "U1", pin));
        spans.back()->SetFlag(true);
        spans.back()->AddSubChunk(*journeys.back());
        // The spans are filled by hand here instead of by AttachJourneysToLogons, so their totals
        // must be refreshed before the driver totals are built on them.
        spans.back()->RecalculateTotals();
        drivers[pin] = new CLogonChunk(At(0), At(0, 0, 2), "", pin);
        drivers[pin]->AddSubChunk(*spans.back());
        ++pin;
    }
    CLogonChunkSet set(units, drivers);
    set.RecalculateDriverTotals();
    int moving, idling, wonky, averageMoving, averageIdling, averageWonky;
    set.GetActivityTimes(moving, idling, wonky, averageMoving, averageIdling, averageWonky);
    EXPECT_EQ(moving, 601);
    // 601 / 3 is 200.33, reported as the whole number 200.
    EXPECT_EQ(averageMoving, 200);
    double distance, fuel;
    set.GetDistanceAndFuel(distance, fuel);
    // Unknown fuel is -1.0 and is not summed: three unknown journeys give -1.0, not -3.0.
    EXPECT_DOUBLE_EQ(fuel, -1.0);
    EXPECT_DOUBLE_EQ(distance, 30);
    for (auto& [id, driver] : drivers) {
        delete driver;
    }
}

// The active piece runs from 10:00 to 10:20 across the change from idling to moving at 10:10, so
// it is split into 600 seconds for each. The inactive pieces are clipped to the journey: 09:50 to
// 10:00 gives idling 600, and 10:20 to 10:40 gives moving 1200.
TEST(AttachPowerTakeOff, PiecesFallUnderTheActivityChunksTheyOverlap)
{
    CTripChunk trip(At(0), At(0, 0, 2));
    auto* journey = new CJourneyChunk(At(9, 50), At(10, 40));
    journey->AddSubChunk(*new CIdlingChunk(At(9, 50), At(10, 10)));
    journey->AddSubChunk(*new CJauntChunk(At(10, 10), At(10, 40)));
    trip.AddSubChunk(*journey);
    CCuteChunk powerTakeOff(At(0), At(0, 0, 2));
    powerTakeOff.AddSubChunk(*new CInactiveChunk(At(9), At(10)));
    powerTakeOff.AddSubChunk(*new CActiveChunk(At(10), At(10, 20)));
    powerTakeOff.AddSubChunk(*new CInactiveChunk(At(10, 20), At(12)));

    AttachPowerTakeOff(powerTakeOff, trip);
    EXPECT_EQ(journey->GetActiveTimeOfType(CAnyChunk::eIdling), 600);
    EXPECT_EQ(journey->GetActiveTimeOfType(CAnyChunk::eJaunt), 600);
    EXPECT_EQ(journey->GetInactiveTimeOfType(CAnyChunk::eIdling), 600);
    EXPECT_EQ(journey->GetInactiveTimeOfType(CAnyChunk::eJaunt), 1200);
    EXPECT_EQ(journey->GetActiveTime(), 1200);
}

}  // namespace

}  // namespace logon_chunk_cases
}  // namespace

// Journey-metrics chunks: kinds, activity slots, position validity, the
// smart adders and the totals over sub-chunks.

#include <gtest/gtest.h>

#include <memory>

#include "JourneyTestSupport.h"
#include "zentrice/journeys/OrbelChunk.h"

namespace {
namespace orbel_chunk_cases {

namespace {

using journey_test::At;

// Activity slots 5..13 in order.
std::vector<long> Slots(const CAnyOrbelChunk& c)
{
    // Tests compare all nine values at once, so time that lands in a wrong slot fails as surely as
    // time missing from the right one.
    return {c.GetStandingTime(), c.GetIgnitionTime(), c.GetSuspiciousTime(), c.GetMissingTime(), c.GetWonkyTime(),
        c.GetIdlingTime(), c.GetMovingTime(), c.GetActiveTime(), c.GetInactiveTime()};
}

// Makes a chunk on the heap, adds it to the parent and returns it, so that a test can still change
// it before totals are calculated. Start and end are in seconds. Chunks are flagged unless a test
// says otherwise, because CalculateFromSubChunks skips unflagged ones.
template <class Kind>
Kind* Sub(CAnyCuteChunk& parent, int start, int end, bool flagged = true)
{
    auto* sub = new Kind(At(start), At(end));
    sub->SetFlag(flagged);
    parent.AddSubChunk(*sub);
    return sub;
}

}  // namespace

// A simple chunk reports its whole span in one slot and zero in the rest. A journey without
// sub-chunks fills the ignition slot, and a trip fills none.
TEST(OrbelChunk, KindsHaveTheirTypeNameAndActivitySlot)
{
    constexpr long S = 100;  // every chunk spans 100 s
    const struct {
        std::unique_ptr<CAnyOrbelChunk> chunk;
        CAnyChunk::E_ChunkType type;
        const char* name;
        std::vector<long> slots;
    } cases[] = {
        {std::make_unique<CIdlingChunk>(At(0), At(S)), CAnyChunk::eIdling, "Idling", {0, 0, 0, 0, 0, S, 0, 0, 0}},
        {std::make_unique<CJauntChunk>(At(0), At(S)), CAnyChunk::eJaunt, "Moving", {0, 0, 0, 0, 0, 0, S, 0, 0}},
        {std::make_unique<CStandingChunk>(At(0), At(S)), CAnyChunk::eStanding, "Standing", {S, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::make_unique<CJourneyChunk>(At(0), At(S)), CAnyChunk::eJourney, "Journey", {0, S, 0, 0, 0, 0, 0, 0, 0}},
        {std::make_unique<CSuspiciousChunk>(At(0), At(S)), CAnyChunk::eSuspicious, "Suspicious",
            {0, 0, S, 0, 0, 0, 0, 0, 0}},
        {std::make_unique<CMissingDataChunk>(At(0), At(S)), CAnyChunk::eMissingData, "Missing Data",
            {0, 0, 0, S, 0, 0, 0, 0, 0}},
        {std::make_unique<CTripChunk>(At(0), At(S)), CAnyChunk::eTrip, "Trip", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::make_unique<CWonkyChunk>(At(0), At(S)), CAnyChunk::eWonky, "Wonky", {0, 0, 0, 0, S, 0, 0, 0, 0}},
        {std::make_unique<CActiveChunk>(At(0), At(S)), CAnyChunk::eActive, "PTO", {0, 0, 0, 0, 0, 0, 0, S, 0}},
        {std::make_unique<CInactiveChunk>(At(0), At(S)), CAnyChunk::eInactive, "Idling less PTO",
            {0, 0, 0, 0, 0, 0, 0, 0, S}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.chunk->GetType(), c.type) << c.name;
        EXPECT_EQ(c.chunk->GetFormatedType(), c.name);
        EXPECT_EQ(Slots(*c.chunk), c.slots) << c.name;
        // CreateSimilar hands over a new object that the caller must free. It keeps the kind but
        // takes the times it is given, so the copy spans 10 seconds and not 100.
        std::unique_ptr<CAnyChunk> similar(c.chunk->CreateSimilar(At(0), At(10)));
        EXPECT_EQ(similar->GetType(), c.type) << c.name;
        EXPECT_EQ(similar->GetSpanInSeconds(), 10) << c.name;
    }
}

// The figures come from three sources. Ignition time is the journey's own span, 600. Wonky, idling
// and moving times are the stored totals 50, 200 and 300, even though the idling sub-chunk itself
// spans 300. Active and inactive times are summed from the pieces two levels down: 60 + 20 = 80,
// and 140.
TEST(OrbelChunk, JourneyAnswersStoredTotalsAndPowerTakeOffOfItsGrandchildren)
{
    CJourneyChunk journey(At(0), At(600));
    journey.AddIdlingTotal(200);
    journey.AddMovingTotal(300);
    journey.AddWonkyTotal(50);
    auto* idling = Sub<CIdlingChunk>(journey, 0, 300);
    auto* moving = Sub<CJauntChunk>(journey, 300, 600);
    Sub<CActiveChunk>(*idling, 100, 160);
    Sub<CInactiveChunk>(*idling, 160, 300);
    Sub<CActiveChunk>(*moving, 300, 320);
    EXPECT_EQ(Slots(journey), (std::vector<long>{0, 600, 0, 0, 50, 200, 300, 80, 140}));
    EXPECT_EQ(journey.GetActiveTimeOfType(CAnyChunk::eIdling), 60);
    EXPECT_EQ(journey.GetActiveTimeOfType(CAnyChunk::eJaunt), 20);
    EXPECT_EQ(journey.GetInactiveTimeOfType(CAnyChunk::eIdling), 140);
    // The journey has no wonky sub-chunk, so there is nothing to search and the answer is 0, in
    // spite of the stored wonky total of 50.
    EXPECT_EQ(journey.GetInactiveTimeOfType(CAnyChunk::eWonky), 0);
}

// A standing chunk answers with negative markers instead of zeros, so that "does not apply" cannot
// be mistaken for "none happened". Counts and durations use different markers, -3 and -2.
TEST(OrbelChunk, StandingStatisticsAreNotApplicable)
{
    const CStandingChunk standing(At(0), At(10));
    EXPECT_EQ(standing.GetJourneyStats().GetNumHarshBrakingsIncidents(), -3);
    EXPECT_EQ(standing.GetJourneyStats().GetDurPowerTakeOff(), -2);
}

// The limits of 90 and -90 are themselves valid. The markers -1111 and -9999 are accepted and
// stored as they are, although they lie outside the range. Anything else out of range is refused
// and stored as -666, and passing -666 itself is refused too.
TEST(OrbelChunk, PositionSettersStoreInvalidAsMinus666)
{
    const struct {
        double value;
        bool ok;
        double stored;
    } latitudes[] = {{51.5, true, 51.5}, {90.0, true, 90.0}, {-90.0, true, -90.0}, {95.0, false, -666.0},
        {-1111.0, true, -1111.0}, {-9999.0, true, -9999.0}, {-666.0, false, -666.0}, {999.0, false, -666.0}};
    for (const auto& c : latitudes) {
        CIdlingChunk chunk(At(0), At(1));
        EXPECT_EQ(chunk.SetStartLatitude(c.value), c.ok) << c.value;
        EXPECT_EQ(chunk.GetStartLatitude(), c.stored) << c.value;
    }
    EXPECT_TRUE(CAnyOrbelChunk::GetIsValidLongitude(180.0));
    EXPECT_FALSE(CAnyOrbelChunk::GetIsValidLongitude(180.5));
    // The in-world checks are stricter than the setters: markers that a setter accepts do not
    // count as real positions.
    EXPECT_FALSE(CAnyOrbelChunk::GetIsInWorldLatitude(-9999.0));
    EXPECT_FALSE(CAnyOrbelChunk::GetIsInWorldLongitude(-1111.0));
    EXPECT_TRUE(CAnyOrbelChunk::GetIsInWorldLongitude(-0.1));

    CIdlingChunk chunk(At(0), At(1));
    // One bad value out of four makes the whole call return false, here the end longitude of 200.
    EXPECT_FALSE(chunk.SetLocation(51.0, 0.0, 51.0, 200.0));
    EXPECT_EQ(chunk.GetStartLatitude(), 51.0);  // the valid ones are still stored
    EXPECT_EQ(chunk.GetEndLongitude(), -666.0);
}

// A value of -1 means nothing is known yet. Adding -1 is refused and changes nothing. The first
// real value replaces the marker, so -1 and 30 give 30, not 29, and later values are summed as
// usual: 30 + 30 = 60.
TEST(OrbelChunk, AddersSkipSentinelsAndReplaceThem)
{
    CIdlingChunk chunk(At(0), At(1));
    EXPECT_FALSE(chunk.AddPTOTime(-1));
    EXPECT_EQ(chunk.GetPTOTime(), -1);
    EXPECT_TRUE(chunk.AddPTOTime(30));
    EXPECT_EQ(chunk.GetPTOTime(), 30);
    chunk.AddPTOTime(30);
    EXPECT_EQ(chunk.GetPTOTime(), 60);

    // Each argument is handled separately, so a -1 for one time does not stop the others from
    // being added.
    chunk.SetJourneyStats(-1, 20, -1, 5);
    EXPECT_EQ(chunk.GetCruiseControlTime(), 20);
    EXPECT_EQ(chunk.GetTopGearTime(), -1);
    EXPECT_EQ(chunk.GetSweetTime(), 5);

    chunk.SetMetrics(-1.0, 2.5, 80, 40);
    EXPECT_EQ(chunk.GetDistance(), 0.0);  // a negative distance is not stored
    EXPECT_EQ(chunk.GetFuelConsumption(), 2.5);
}

// Distance, fuel and times are summed and the highest speed is kept. The start position comes from
// the first flagged sub-chunk and the end position from the last.
TEST(OrbelChunk, CalculateFromSubChunksTotalsTheFlaggedOnes)
{
    CJourneyChunk journey(At(0), At(1560));
    auto* first = Sub<CIdlingChunk>(journey, 0, 300);
    auto* moving = Sub<CJauntChunk>(journey, 300, 1500);
    auto* last = Sub<CIdlingChunk>(journey, 1500, 1560);
    // Unflagged and placed last, with extreme values. If it were counted, the distance, the fuel,
    // the top speed and the end position would all come out wrong.
    auto* skipped = Sub<CSuspiciousChunk>(journey, 1560, 1560, false);
    first->SetLocation(51.0, -1.0, 51.0, -1.0);
    moving->SetMetrics(12.0, 3.5, 90.0, 36.0);
    moving->SetJourneyStats(-1, 100, 200, 300);
    moving->GetJourneyStats().SetNumHarshBrakingIncidents(4);
    last->SetLocation(52.0, -2.0, 52.5, -2.5);
    last->SetFuelConsumption(2.0);
    skipped->SetMetrics(99.0, 99.0, 200.0, 0);
    skipped->SetLocation(1, 1, 1, 1);

    EXPECT_TRUE(journey.CalculateFromSubChunks());
    EXPECT_EQ(journey.GetDistance(), 12.0);
    // The moving chunk's 3.5 plus the last chunk's 2.0. The first chunk has no known fuel and is
    // left out of the sum.
    EXPECT_EQ(journey.GetFuelConsumption(), 5.5);
    EXPECT_EQ(journey.GetMaxSpeedKph(), 90.0);
    // 12 km over the full 1560 seconds is 12 * 3600 / 1560 = 27.69 km/h. Over the 1200 moving
    // seconds alone it would be 36.
    EXPECT_NEAR(journey.GetAverageSpeedKph(), 27.69, 0.005);  // idling time counts in the average
    EXPECT_EQ(journey.GetStartLatitude(), 51.0);
    EXPECT_EQ(journey.GetEndLongitude(), -2.5);
    EXPECT_EQ(journey.GetCruiseControlTime(), 100);
    EXPECT_EQ(journey.GetPTOTime(), -1);  // power take-off time is not taken
    EXPECT_EQ(journey.GetJourneyStats().GetNumHarshBrakingsIncidents(), 4);
}

// Having sub-chunks of which none is flagged differs from having no sub-chunks: the top speed
// becomes -9999 in the first case and 0 in the second. Both calls still return true.
TEST(OrbelChunk, CalculateFromSubChunksWithoutFlaggedSubChunks)
{
    CTripChunk trip(At(0), At(100));
    auto* sub = Sub<CIdlingChunk>(trip, 0, 100, false);
    sub->SetMetrics(5.0, 1.0, 50.0, 10.0);
    trip.SetAverageSpeedKph(7.0);
    EXPECT_TRUE(trip.CalculateFromSubChunks());
    EXPECT_EQ(trip.GetDistance(), 0.0);
    EXPECT_EQ(trip.GetFuelConsumption(), -1.0);
    EXPECT_EQ(trip.GetMaxSpeedKph(), -9999.0);
    // The average speed set beforehand survives, as there is no flagged time to work out a new one
    // from.
    EXPECT_EQ(trip.GetAverageSpeedKph(), 7.0);
    EXPECT_EQ(trip.GetStartLatitude(), -1111.0);

    CTripChunk empty(At(0), At(100));
    EXPECT_TRUE(empty.CalculateFromSubChunks());
    EXPECT_EQ(empty.GetMaxSpeedKph(), 0.0);
}

TEST(OrbelChunk, CalculateFromSubChunksReportsAnInvalidStart)
{
    CTripChunk trip(At(0), At(100));
    // The setter refuses 95 and stores -666. The trip takes over that start position, and the call
    // returns false even though the second sub-chunk has a valid location.
    Sub<CIdlingChunk>(trip, 0, 50)->SetStartLatitude(95.0);
    Sub<CIdlingChunk>(trip, 50, 100)->SetLocation(51, 0, 51, 0);
    EXPECT_FALSE(trip.CalculateFromSubChunks());
    EXPECT_EQ(trip.GetStartLatitude(), -666.0);
}

// Zero is a known amount, so 0.0 and an unknown give 0.0. Only when every value is unknown does
// the total stay at -1.0.
TEST(OrbelChunk, FuelOfSubChunksAddsOnlyKnownValues)
{
    const struct {
        std::vector<double> fuels;
        double expected;
    } cases[] = {{{-1.0, 3.5, -1.0, 2.0}, 5.5}, {{-1.0, -1.0}, -1.0}, {{0.0, -1.0}, 0.0}};
    for (const auto& c : cases) {
        CTripChunk trip(At(0), At(100));
        for (double fuel : c.fuels) {
            Sub<CIdlingChunk>(trip, 0, 10)->SetFuelConsumption(fuel);
        }
        trip.CalculateFromSubChunks();
        EXPECT_EQ(trip.GetFuelConsumption(), c.expected);
    }
}

// Unlike CalculateFromSubChunks, this calculation ignores the flag: both sub-chunks are unflagged
// and still supply distance, speed and positions.
TEST(OrbelChunk, CalculateJauntsFromSubChunksUsesEverySubChunk)
{
    CJourneyChunk journey(At(0), At(200));
    auto* first = Sub<CIdlingChunk>(journey, 0, 100, false);
    auto* last = Sub<CJauntChunk>(journey, 100, 200, false);
    first->SetLocation(50, 1, 50, 1);
    last->SetLocation(50, 1, 51, 2);
    last->SetMetrics(2.0, -1.0, 0, 0);
    last->SetJourneyStats(-1, 10, -1, -1);
    EXPECT_TRUE(journey.CalculateJauntsFromSubChunks());
    EXPECT_EQ(journey.GetDistance(), 2.0);
    EXPECT_EQ(journey.GetMaxSpeedKph(), 0.0);
    // 2 km over the journey's 200 seconds is 36 km/h. Over the 100 moving seconds alone it would
    // be 72.
    EXPECT_NEAR(journey.GetAverageSpeedKph(), 36.0, 1e-9);
    EXPECT_EQ(journey.GetStartLatitude(), 50.0);
    EXPECT_EQ(journey.GetEndLatitude(), 51.0);
    EXPECT_EQ(journey.GetCruiseControlTime(), -1);  // times are not taken

    // When the only top speed is a marker, the journey takes over the marker and does not turn it
    // into 0, which would read as a real speed.
    CJourneyChunk unknownSpeeds(At(0), At(10));
    Sub<CSuspiciousChunk>(unknownSpeeds, 0, 10)->SetMaxSpeedKph(-1111.0);
    unknownSpeeds.CalculateJauntsFromSubChunks();
    EXPECT_EQ(unknownSpeeds.GetMaxSpeedKph(), -1111.0);
}

TEST(OrbelChunk, PowerTakeOffCopiesKeepPositions)
{
    CActiveChunk active(At(0), At(10));
    active.SetLocation(51, 1, 52, 2);
    // The copy covers only seconds 2 to 4 but keeps both positions of the original; they are not
    // adjusted to the shorter span.
    std::unique_ptr<CAnyChunk> copy(active.CreateSimilar(At(2), At(4)));
    const auto& similar = dynamic_cast<const CAnyOrbelChunk&>(*copy);
    EXPECT_EQ(similar.GetStartLatitude(), 51.0);
    EXPECT_EQ(similar.GetEndLongitude(), 2.0);

    std::unique_ptr<CAnyChunk> idling(CIdlingChunk(At(0), At(1)).CreateSimilar(At(0), At(1)));
    EXPECT_EQ(dynamic_cast<const CAnyOrbelChunk&>(*idling).GetStartLatitude(), -1111.0);
}

// The unflagged journey at the start and the standing chunk in between are both passed over. A
// trip without flagged journeys gives a null pointer, which callers must check for.
TEST(OrbelChunk, TripFindsItsFlaggedJourneys)
{
    CTripChunk trip(At(0), At(400));
    Sub<CJourneyChunk>(trip, 0, 100, false);
    auto* first = Sub<CJourneyChunk>(trip, 100, 200);
    Sub<CStandingChunk>(trip, 200, 300);
    auto* last = Sub<CJourneyChunk>(trip, 300, 400);
    EXPECT_EQ(trip.GetFirstFlaggedJourney(), first);
    EXPECT_EQ(trip.GetLastFlaggedJourney(), last);
    EXPECT_EQ(trip.GetFinalOdometerReading(), -1.0);
    EXPECT_EQ(CTripChunk(At(0), At(1)).GetFirstFlaggedJourney(), nullptr);
}

}  // namespace orbel_chunk_cases
}  // namespace

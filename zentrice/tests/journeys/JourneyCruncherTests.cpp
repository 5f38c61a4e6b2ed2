// Journey crunching: the sub-chunks of each kind of jaunt, distance
// methods, the journey's totals, and journeys that must stay empty.

#include <gtest/gtest.h>

#include <random>

#include "JourneyTestSupport.h"
#include "zentrice/journeys/JauntCreator.h"
#include "zentrice/journeys/JourneyCruncher.h"
#include "zentrice/journeys/OrbelChunk.h"

namespace {
namespace journey_cruncher_cases {

using namespace journey_test;

namespace {

// Times are held in days, so the difference is scaled by 86400. Adding 0.5 before the truncating
// cast rounds to the nearest second: a product of 99.9999 gives 100, not 99. This holds for times
// at or after At(0), which is all the cases here use.
long Seconds(const COleDateTime& time) { return static_cast<long>((time.m_dt - At(0).m_dt) * 86400.0 + 0.5); }

// "<type> <start>-<end> <start lat>><end lat> d=<distance>" per sub-chunk.
std::vector<std::string> Describe(const CAnyCuteChunk& journey)
{
    std::vector<std::string> out;
    for (const CAnyChunk* chunk : journey.GetSubChunks()) {
        // The cast is to a reference, so a sub-chunk of another class throws std::bad_cast and
        // fails the test at once.
        const auto& sub = dynamic_cast<const CAnyOrbelChunk&>(*chunk);
        char text[96];
        // %g drops trailing zeros and float noise past six digits, which is why the expected texts
        // can say d=12 or d=1.2.
        std::snprintf(text, sizeof text, "%d %ld-%ld %g>%g d=%g", sub.GetType(), Seconds(sub.GetStart()),
            Seconds(sub.GetEnd()), sub.GetStartLatitude(), sub.GetEndLatitude(), sub.GetDistance());
        out.push_back(text);
    }
    return out;
}

// A missing event keeps a plausible time and differs only in its status, so code that reads the
// time without checking the status shows up as a wrong sub-chunk.
COleDateTime Event(bool found, int seconds)
{
    COleDateTime time = At(seconds);
    if (!found) {
        time.SetStatus(COleDateTime::invalid);
    }
    return time;
}

CReportCalculationInfo Method(CReportCalculationInfo::E_DistanceCalculationMethod method)
{
    CReportCalculationInfo info;
    info.SetDistanceCalculationMethod(method);
    return info;
}

// Runs the cruncher over messages first to last, both inclusive, for a journey from 0 to end
// seconds. The index range must be set on the journey before the call, because CrunchJourney is
// given no range of its own.
std::unique_ptr<CJourneyChunk> Crunch(Collection& collection, int first, int last, int end,
    const CReportCalculationInfo& info = CReportCalculationInfo())
{
    auto journey = std::make_unique<CJourneyChunk>(At(0), At(end));
    journey->SetMessageIndexRange(first, last);
    CJourneyCruncher(info).CrunchJourney(*journey, collection.Get(), kStopMinutes);
    return journey;
}

}  // namespace

// A missing event changes the pieces around it. Without ignition on, the idling before a move
// shrinks to zero length at the move (100-100); without a stop, the time from move to off turns
// suspicious and has no position. A lone off gives a suspicious piece of zero length, and a lone
// on gives nothing.
TEST(JourneyCruncher, EveryKindOfJauntMakesItsSubChunks)
{
    // Events at on 10, move 100, stop 200, off 300 in a journey 0-400; S at
    // latitude 51, E at 52; unit distance 1.2 km (odometer 0.4 km).
    // Types: 1 idling, 2 moving, 5 suspicious.
    const struct {
        bool on, move, stop, off;
        std::vector<std::string> chunks;
    } rows[] = {
        {1, 1, 1, 1, {"1 10-100 51>51 d=0", "2 100-200 51>52 d=1.2", "1 200-300 52>52 d=0"}},
        {1, 1, 1, 0, {"1 10-100 51>51 d=0", "2 100-200 51>52 d=1.2"}},
        {1, 1, 0, 1, {"1 10-100 51>51 d=0", "5 100-300 -1111>-1111 d=0"}},
        {1, 1, 0, 0, {"1 10-100 51>51 d=0"}},
        {1, 0, 1, 1, {"5 10-200 -1111>-1111 d=0", "1 200-300 52>52 d=0"}},
        {1, 0, 1, 0, {"5 10-200 -1111>-1111 d=0"}},
        {1, 0, 0, 1, {"1 10-300 51>52 d=1.2"}},
        {1, 0, 0, 0, {}},
        {0, 1, 1, 1, {"1 100-100 51>51 d=0", "2 100-200 51>52 d=1.2", "1 200-300 52>52 d=0"}},
        {0, 1, 1, 0, {"1 100-100 51>51 d=0", "2 100-200 51>52 d=1.2"}},
        {0, 1, 0, 1, {"1 100-100 51>51 d=0", "5 100-300 -1111>-1111 d=0"}},
        {0, 1, 0, 0, {"1 100-100 51>51 d=0"}},
        {0, 0, 1, 1, {"5 200-200 -1111>-1111 d=0", "1 200-300 52>52 d=0"}},
        {0, 0, 1, 0, {"5 200-200 -1111>-1111 d=0"}},
        {0, 0, 0, 1, {"5 300-300 -1111>-1111 d=0"}},
        {0, 0, 0, 0, {}},
    };
    const CReportCalculationInfo info;
    for (const auto& row : rows) {
        CJauntEntry entry;
        entry.SetEventTimes(Event(row.on, 10), Event(row.move, 100), Event(row.stop, 200), Event(row.off, 300));
        entry.SetStartPosition(51, -1);
        entry.SetEndPosition(52, -2);
        // Unit distance and odometer distance differ on purpose, so the d= figure shows which one
        // was used: with default settings it is 1.2, even where only on and off are known.
        entry.SetUnitJourney(1.2, 80, 40, 3.0);
        entry.SetOdometerDistance(0.4);
        CJourneyStats stats;
        stats.SetWeight(400);
        CJourneyChunk journey(At(0), At(400));
        // Called directly with a hand-made entry, so no messages or jaunt detection take part in
        // this test.
        CJourneyCruncher(info).AppendJauntChunks(journey, entry, stats);
        EXPECT_EQ(Describe(journey), row.chunks) << row.on << row.move << row.stop << row.off;
        for (const CAnyChunk* chunk : journey.GetSubChunks()) {
            const auto& sub = dynamic_cast<const CAnyOrbelChunk&>(*chunk);
            // No row has more than one sub-chunk with a distance. Fuel and torque weight must sit
            // on that same piece, and the others keep their sentinels (-1 and -2), so that adding
            // up the sub-chunks counts each figure once.
            const bool measured = sub.GetDistance() > 0;  // the fully measured chunk
            EXPECT_EQ(sub.GetFuelConsumption(), measured ? 3.0 : -1.0);
            EXPECT_EQ(sub.GetJourneyStats().GetTorqueWeight(), measured ? 400.0 : -2.0);
        }
    }
}

// With no fixes between on and off, the figures decide the type. An odometer gain of 100.4 - 100 =
// 0.4 km against a unit distance of 0 is contradictory, hence wonky; a unit distance of 1.2 km is
// taken as it is and the time counts as idling.
TEST(JourneyCruncher, OnAndOffAloneIsIdlingOrWonky)
{
    const struct {
        const char* name;
        float unitKm;
        float maxKph;
        int type;
        double distance;
        double maxSpeed;
    } cases[] = {
        {"odometer moved, unit said 0", 0.0f, 0.0f, CAnyChunk::eWonky, 0.4, -1111.0},
        {"unit distance known", 1.2f, 0.0f, CAnyChunk::eIdling, 1.2, 0.0},
        {"wonky keeps a real speed", 0.0f, 30.0f, CAnyChunk::eWonky, 0.4, 30.0},
    };
    for (const auto& c : cases) {
        Figures figures;
        figures.distanceKm = c.unitKm;
        figures.odometerKm = 100.4f;
        figures.maxKph = c.maxKph;
        figures.averageKph = 0;
        Collection collection;
        collection.Add(On(0, 100.0f)).Add(Off(600, figures));
        auto journey = Crunch(collection, 0, 1, 600);
        // Must be an ASSERT, since the next line dereferences the first sub-chunk.
        ASSERT_EQ(journey->GetNumSubChunks(), 1) << c.name;
        const auto& sub = dynamic_cast<const CAnyOrbelChunk&>(*journey->GetFirstSubChunk());
        EXPECT_EQ(sub.GetType(), c.type) << c.name;
        // The odometer values are floats, so their difference is only close to 0.4 and needs a
        // tolerance.
        EXPECT_NEAR(sub.GetDistance(), c.distance, 1e-3) << c.name;
        EXPECT_EQ(sub.GetMaxSpeedKph(), c.maxSpeed) << c.name;
        EXPECT_EQ(sub.GetStartLatitude(), -666.0) << c.name;  // no fix: no position
        // The whole 600 seconds goes to one total, and the other stays at 0.
        EXPECT_EQ(journey->GetWonkyTime(), c.type == CAnyChunk::eWonky ? 600 : 0) << c.name;
        EXPECT_EQ(journey->GetIdlingTime(), c.type == CAnyChunk::eIdling ? 600 : 0) << c.name;
    }
}

TEST(JourneyCruncher, OneDriveWithTheUnitsDistance)
{
    Figures figures;
    figures.distanceKm = 12.0f;
    figures.fuelLitres = 3.0f;
    figures.maxKph = 80;
    figures.averageKph = 40;
    Collection collection;
    // The end of each Fixes range is exclusive, so the speeds change exactly at 240 and 1200.
    // Those two fixes become the borders of the moving sub-chunk.
    collection.Add(On(0)).Add(Fixes(60, 240, 0)).Add(Fixes(240, 1200, 30)).Add(Fixes(1200, 1560, 0));
    collection.Add(Off(1800, figures));
    // Taken before the statistics record is appended, so the journey's range ends at ignition off.
    // The totals below still expect that record's figures, so the cruncher has to find it beyond
    // the range.
    const int off = collection.Count() - 1;
    collection.Add(JourneyStats(1805, 30, 60, 2, 40));
    auto journey = Crunch(collection, 0, off, 1800);

    EXPECT_EQ(Describe(*journey),
        (std::vector<std::string>{"1 0-240 51.5>51.5 d=0", "2 240-1200 51.5>51.5 d=12", "1 1200-1800 51.5>51.5 d=0"}));
    const auto& moving = dynamic_cast<const CAnyOrbelChunk&>(**std::next(journey->GetSubChunks().begin()));
    // The weight is the full 1800 seconds of ignition, not the 960 seconds of this sub-chunk; the
    // product is 1800 * 40 = 72000.
    EXPECT_EQ(moving.GetJourneyStats().GetTorqueWeight(), 1800.0);
    EXPECT_EQ(moving.GetJourneyStats().GetTorqueWeightProduct(), 72000.0);
    // Idling is 240 before the drive plus 600 after it; with 960 moving that fills the 1800
    // seconds.
    EXPECT_EQ(journey->GetIdlingTime(), 840);
    EXPECT_EQ(journey->GetMovingTime(), 960);
    EXPECT_EQ(journey->GetWonkyTime(), 0);
    EXPECT_EQ(journey->GetIgnitionTime(), 1800);
    EXPECT_FLOAT_EQ(journey->GetDistance(), 12.0);
    EXPECT_FLOAT_EQ(journey->GetFuelConsumption(), 3.0);
    EXPECT_EQ(journey->GetPTOTime(), 30);
    EXPECT_EQ(journey->GetCruiseControlTime(), 60);
    // No gear usage record was added, so the top gear time is unknown, not 0.
    EXPECT_EQ(journey->GetTopGearTime(), -1);
    EXPECT_EQ(journey->GetJourneyStats().GetNumHarshBrakingsIncidents(), 2);
    EXPECT_EQ(journey->GetJourneyStats().GetAvgTorquePercentage(), 40.0);
    // No rev band record was added either; these are the limits a journey has without one.
    EXPECT_EQ(journey->GetSweetSpotLowRPM(), 1000);
    EXPECT_EQ(journey->GetSweetSpotHighRPM(), 1500);
}

// The stand from 600 to 1080 lasts 480 seconds, longer than the 300 of kStopMinutes, and separates
// two drives. The odometer gives 1015 - 1000 = 15 km and the unit 14, so the result tells the
// methods apart. Either way the whole distance lands on the second drive and the first shows 0.
TEST(JourneyCruncher, StopInTheMiddleWithOdometerDistance)
{
    Figures figures;
    figures.distanceKm = 14.0f;
    figures.odometerKm = 1015.0f;
    Collection collection;
    collection.Add(On(0, 1000.0f)).Add(Fixes(60, 600, 30)).Add(Fixes(600, 1080, 0)).Add(Fixes(1080, 1680, 30));
    collection.Add(Fixes(1680, 1980, 0)).Add(Off(2000, figures));
    const struct {
        CReportCalculationInfo::E_DistanceCalculationMethod method;
        const char* secondDrive;
    } cases[] = {{CReportCalculationInfo::eDistanceFromOdometer, "2 1080-1680 51.5>51.5 d=15"},
        {CReportCalculationInfo::eDistanceFromUnitJourney, "2 1080-1680 51.5>51.5 d=14"}};
    for (const auto& c : cases) {
        auto journey = Crunch(collection, 0, collection.Count() - 1, 2000, Method(c.method));
        EXPECT_EQ(Describe(*journey),
            (std::vector<std::string>{"1 0-60 51.5>51.5 d=0", "2 60-600 51.5>51.5 d=0", "1 600-1080 51.5>51.5 d=0",
                c.secondDrive, "1 1680-2000 51.5>51.5 d=0"}));
        EXPECT_EQ(journey->GetIdlingTime(), 60 + 480 + 320);
        EXPECT_EQ(journey->GetMovingTime(), 540 + 600);
    }
}

TEST(JourneyCruncher, BadMessageRangeLeavesTheJourneyEmpty)
{
    Collection collection;
    collection.Add(On(0)).Add(Fixes(60, 600, 30)).Add(Off(600));
    // The collection has 11 messages, indices 0 to 10. The pairs cover a negative start, an end
    // past the last message, a reversed range whose indices both exist, and a range that is
    // negative throughout.
    for (auto [first, last] : {std::pair{-1, 3}, {0, 500}, {8, 2}, {-1, -1}}) {
        auto journey = Crunch(collection, first, last, 600);
        EXPECT_EQ(journey->GetNumSubChunks(), 0) << first << ".." << last;
        EXPECT_EQ(journey->GetIdlingTime(), 0);
        // Fuel stays at its unknown value, whereas the times start from 0.
        EXPECT_EQ(journey->GetFuelConsumption(), -1.0);
    }
}

TEST(JourneyCruncher, RecordsInAnyOrderKeepSentinelsOutOfTotals)
{
    // The fixed seed makes each run build the same 300 collections, so a round number in a failure
    // can be reproduced.
    std::mt19937 random(24);
    for (int round = 0; round < 300; ++round) {
        Collection collection;
        const int size = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < size; ++i) {
            const int seconds = static_cast<int>(random() % 1800);
            MessagePtr message;
            switch (random() % 6) {
            // Converted to float before 1 is subtracted, because the unsigned remainder 0 would
            // wrap around. The result runs from -1 to 48, so the unknown value turns up among real
            // readings.
            case 0: message = On(seconds, static_cast<float>(random() % 50) - 1); break;
            case 1: {
                Figures figures;
                figures.distanceKm = static_cast<float>(random() % 3) - 1;
                figures.odometerKm = static_cast<float>(random() % 50) - 1;
                figures.fuelLitres = static_cast<float>(random() % 4) - 1;
                message = Off(seconds, figures);
                break;
            }
            case 2: message = JourneyStats(seconds, static_cast<int>(random() % 100), 5, 1); break;
            case 3: message = GearUsage(seconds, static_cast<int>(random() % 10), {{8, 10}}); break;
            // Takes the remainders 4 and 5, making fixes twice as likely as any other kind.
            default: message = Fix(seconds, static_cast<double>(random() % 40)); break;
            }
            // Appends directly, not through Collection::Add, because that expects success and a
            // record refused here is no failure. The count below may therefore be less than size.
            collection.Get().AppendMessageToCollection(message);
        }
        auto journey = Crunch(collection, 0, collection.Count() - 1, 1800);
        EXPECT_GE(journey->GetIdlingTime(), 0) << round;
        EXPECT_GE(journey->GetMovingTime(), 0) << round;
        EXPECT_GE(journey->GetWonkyTime(), 0) << round;
        EXPECT_GE(journey->GetDistance(), 0) << round;
        // Fuel is either exactly unknown or a real sum. Two unknowns added together would give -2
        // and fail here.
        EXPECT_TRUE(journey->GetFuelConsumption() == -1.0 || journey->GetFuelConsumption() >= 0) << round;
        EXPECT_GE(journey->GetPTOTime(), -1) << round;
        EXPECT_GE(journey->GetTopGearTime(), -1) << round;
        EXPECT_GE(journey->GetJourneyStats().GetNumHarshBrakingsIncidents(), -2) << round;
        // Sub-chunks may have zero length but must not run backwards, even when the records are
        // out of time order.
        for (const CAnyChunk* sub : journey->GetSubChunks()) {
            EXPECT_GE(sub->GetEnd().m_dt, sub->GetStart().m_dt) << round;
        }
    }
}

}  // namespace journey_cruncher_cases
}  // namespace

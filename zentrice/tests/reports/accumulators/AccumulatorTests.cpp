// Activity totals of a day, a vehicle and a fleet: sealing, fuel, summing,
// assignment, both averages, and the days the trip cruncher opens.
#include <gtest/gtest.h>

#include <functional>

#include "zentrice/journeys/TripCruncher.h"
#include "zentrice/reports/accumulators/DailyFleetData.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace report_test {
namespace {
namespace accumulator_cases {

namespace {

using Data = CCommonVehicleData;

// A vehicle summary sealed after `fill` added its days' totals.
Data Sealed(const std::function<void(Data&)>& fill)
{
    // The period is the same for each summary built here, so tests differ only in what they add.
    // The lambda fills the object by reference before it is returned by value.
    Data data(kTwoDayPeriod);
    fill(data);
    // Sealing has to follow the filling, because it judges the totals gathered so far: with
    // activity the summary then counts as one vehicle, and without it the figures read -1.
    data.SealVehicle();
    return data;
}

TEST(CommonVehicleDataTest, OnlyStandingIdlingMovingOrWonkyTimeIsActivity)
{
    struct SCase {
        Data::ETime time;
        bool activity;
    };
    const SCase cases[] = {
        {Data::eStanding, true},     {Data::eIdling, true},        {Data::eMoving, true},
        {Data::eWonky, true},        {Data::eSuspicious, false},   {Data::eMissing, false},
        {Data::eIgnition, false},    {Data::eActive, false},       {Data::eInactiveOther, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.time);
        // Fuel, distance and speed are added in each case, so the rejected kinds also prove that
        // those figures alone do not make a vehicle active.
        const Data data = Sealed([&](Data& d) {
            d.Add(test.time, 60);
            d.AddFuelConsumption(5);
            d.AddDistance(12);
            d.ChallengeMaxSpeedKph(80);
        });
        EXPECT_EQ(data.HasActivity(), test.activity);
        EXPECT_EQ(data.GetNumVehiclesWithActivity(), test.activity ? 1 : 0);
        if (test.activity) {
            EXPECT_EQ(data.Get(test.time), 60);
            EXPECT_EQ(data.GetDistance(), 12);
            continue;
        }
        // Each kind of time is read back, not just the one added, because sealing an inactive
        // vehicle turns its whole summary to unknown, not to zero.
        for (int t = 0; t < Data::eTimeCount; ++t) {
            EXPECT_EQ(data.Get(static_cast<Data::ETime>(t)), -1);
        }
        EXPECT_EQ(data.GetNotReportedTime(), -1);
        EXPECT_EQ(data.GetReportedTime(), -1);
        EXPECT_EQ(data.GetTotalTime(), -1);
        EXPECT_EQ(data.GetFuelConsumption(), -1.0);
        EXPECT_EQ(data.GetDistance(), -1.0);
        EXPECT_EQ(data.GetMaxSpeedKph(), -1.0);
    }
}

TEST(CommonVehicleDataTest, DerivedTimes)
{
    Data data(kTwoDayPeriod);
    // The seconds are powers of two, so a sum shows exactly which kinds went into it: 48 is 16 +
    // 32, 15 is 1 + 2 + 4 + 8, and 63 is all six. The first element names std::pair because the
    // braced ones after it take their type from it.
    for (auto [time, seconds] : {std::pair{Data::eStanding, 1}, {Data::eIdling, 2}, {Data::eMoving, 4},
                                 {Data::eWonky, 8}, {Data::eSuspicious, 16}, {Data::eMissing, 32}}) {
        data.Add(time, seconds);
    }
    EXPECT_EQ(data.GetNotReportedTime(), 48);
    EXPECT_EQ(data.GetReportedTime(), 15);
    EXPECT_EQ(data.GetTotalTime(), 63);
}

TEST(CommonVehicleDataTest, FuelStartsUnknownAndIgnoresUnknownFigures)
{
    Data data(kTwoDayPeriod);
    EXPECT_EQ(data.GetFuelConsumption(), -1.0);
    data.AddFuelConsumption(-1.0);
    EXPECT_EQ(data.GetFuelConsumption(), -1.0);
    // The -1 between two real figures must neither be subtracted nor reset the sum: 10 + 5 gives
    // 15, not 14 and not 5.
    data.AddFuelConsumption(10);
    data.AddFuelConsumption(-1.0);
    data.AddFuelConsumption(5);
    EXPECT_EQ(data.GetFuelConsumption(), 15.0);
    data.AddFuelConsumption(0);
    EXPECT_EQ(data.GetFuelConsumption(), 15.0);
}

TEST(CommonVehicleDataTest, SummingAddsTotalsOnlyOfAVehicleWithActivity)
{
    Data level(kTwoDayPeriod);
    const Data idle = Sealed([](Data& d) { d.AddMissingTime(500); });
    // The inactive vehicle is added to a still empty level first, which must leave it without
    // activity and with no vehicle counted.
    level += idle;
    EXPECT_FALSE(level.HasActivity());
    EXPECT_EQ(level.GetNumVehiclesWithActivity(), 0);

    const Data a = Sealed([](Data& d) {
        d.AddStandingTime(100);
        d.AddDistance(10);
        d.ChallengeMaxSpeedKph(50);
    });
    const Data b = Sealed([](Data& d) {
        d.AddMovingTime(30);
        d.AddFuelConsumption(4);
        d.AddDistance(5);
        d.ChallengeMaxSpeedKph(90);
    });
    // The inactive vehicle now comes between two active ones. Times and distances add up (10 + 5 =
    // 15), while the top speed is the larger of 50 and 90.
    level += a;
    level += idle;
    level += b;
    EXPECT_TRUE(level.HasActivity());
    EXPECT_EQ(level.GetNumVehiclesWithActivity(), 2);
    EXPECT_EQ(level.GetStandingTime(), 100);
    EXPECT_EQ(level.GetMovingTime(), 30);
    EXPECT_EQ(level.GetMissingTime(), 0);  // the idle vehicle's 500 were not added
    EXPECT_EQ(level.GetDistance(), 15);
    EXPECT_EQ(level.GetFuelConsumption(), 4);  // a's missing figure does not count
    EXPECT_EQ(level.GetMaxSpeedKph(), 90);

    // When no summed vehicle has a fuel figure, the level stays at unknown instead of becoming a
    // misleading 0.
    Data noFuel(kTwoDayPeriod);
    noFuel += a;
    EXPECT_EQ(noFuel.GetFuelConsumption(), -1.0);
}

TEST(CommonVehicleDataTest, AssignmentKeepsNameAndSpan)
{
    // The target's span differs from the one Sealed uses, so the check below can tell whose span
    // survived the assignment.
    Data target(CChunk(At(5), At(6)));
    target.SetName("LEVEL");
    const Data source = Sealed([](Data& d) {
        d.SetName("V1");
        d.AddIdlingTime(42);
    });
    target = source;
    EXPECT_EQ(target.GetName(), "LEVEL");
    EXPECT_EQ(target.GetAnalysisTimeSpan().GetStart().Format(), At(5).Format());
    EXPECT_EQ(target.GetIdlingTime(), 42);
    EXPECT_EQ(target.GetNumVehiclesWithActivity(), 1);
    // Copy construction, unlike assignment, takes over the name as well.
    const Data copy(source);
    EXPECT_EQ(copy.GetName(), "V1");
}

TEST(CommonVehicleDataTest, AveragesRoundHalvesUp)
{
    struct SCase {
        int vehicles;
        int value;
        int perVehicle;
    };
    // 100 / 3 = 33.3 gives 33, 101 / 2 = 50.5 gives 51 and 3 / 2 = 1.5 gives 2. With no vehicles
    // there is nothing to divide by, and the answer is -1.
    for (const SCase& test : {SCase{3, 100, 33}, SCase{2, 101, 51}, SCase{2, 3, 2}, SCase{0, 100, -1}}) {
        Data data(kTwoDayPeriod);
        for (int v = 0; v < test.vehicles; ++v) {
            // Each added vehicle needs a second of activity, or it would not count towards the
            // divisor. The value to be averaged is passed in separately and has nothing to do with
            // this second.
            data += Sealed([](Data& d) { d.AddStandingTime(1); });
        }
        EXPECT_EQ(data.GetAveragePerVehicle(test.value), test.perVehicle) << test.vehicles << " " << test.value;
        // The cast selects the overload for doubles, which divides without rounding.
        EXPECT_EQ(data.GetAveragePerVehicle(static_cast<double>(test.value)),
                  test.vehicles == 0 ? -1.0 : static_cast<double>(test.value) / test.vehicles);
    }
}

TEST(DailyFleetDataTest, SummaryCountsEveryVehicleAndAveragesOverAll)
{
    CDailyFleetData fleet(kTwoDayPeriod, "North::");
    for (const char* id : {"A", "B", "C"}) {
        fleet.CreateAnotherVehicle(id).CreateAnotherDay(kTwoDayPeriod).AddStandingTime(4);
    }
    fleet.CreateAnotherVehicle("D").CreateAnotherDay(kTwoDayPeriod).AddMissingTime(3600);  // no activity
    // Until the summary is created, the vehicle count is unknown and there is no summary object,
    // even though four vehicles have been added.
    EXPECT_EQ(fleet.GetNumVehicles(), -1);
    EXPECT_EQ(fleet.GetSummaryOfAllVehiclesPtr(), nullptr);
    fleet.CreateSummaryOfAllVehicles();
    ASSERT_NE(fleet.GetSummaryOfAllVehiclesPtr(), nullptr);
    EXPECT_EQ(fleet.GetNumVehicles(), 4);
    EXPECT_EQ(fleet.GetSummaryOfAllVehiclesPtr()->GetNumVehiclesWithActivity(), 3);
    // Three active vehicles of 4 seconds each make 12. D counts in the 4 vehicles of the fleet
    // average but not in these totals.
    EXPECT_EQ(fleet.GetSummaryOfAllVehiclesPtr()->GetStandingTime(), 12);
    EXPECT_EQ(fleet.GetSummaryOfAllVehiclesPtr()->GetMissingTime(), 0);
    // 10 seconds over 4 vehicles: 2.5 rounds to 3.
    EXPECT_EQ(fleet.GetAveragePerVehicle(10), 3);
    // An unknown total stays unknown; it is not divided by the four vehicles.
    EXPECT_EQ(fleet.GetAveragePerVehicle(-1), -1);
    EXPECT_EQ(fleet.GetAveragePerVehicle(10.0), 2.5);
    EXPECT_EQ(fleet.GetAveragePerVehicle(-1.0), -1.0);
    EXPECT_EQ(fleet.GetFleetNameExternal(), "North");
    EXPECT_EQ(fleet.GetFleetNameInternal(), "North::");
    // Nothing in this test seals D directly, yet after the fleet summary its own figures read -1
    // while its name is kept.
    EXPECT_EQ(fleet.GetVehicleDataPtr("D")->GetStandingTime(), -1);
    EXPECT_EQ(fleet.GetVehicleDataPtr("D")->GetName(), "D");
    // Vehicle IDs are matched with regard to case, and looking up an ID that was never created
    // gives null.
    EXPECT_EQ(fleet.GetVehicleDataPtr("a"), nullptr);
    EXPECT_EQ(fleet.GetDailyVehicleData("X"), nullptr);
}

TEST(DailyVehicleDataTest, AVehicleWithoutDaysHasNoActivity)
{
    CDailyVehicleData vehicle("V", kTwoDayPeriod);
    vehicle.CreateSummaryOfAllDays();
    // The summary counts as created even when there were no days to add, so this flag says nothing
    // about activity.
    EXPECT_TRUE(vehicle.IsCreatedSummaryOfAllDays());
    EXPECT_FALSE(vehicle.GetSummary().HasActivity());
    EXPECT_EQ(vehicle.GetSummary().GetFuelConsumption(), -1.0);
    EXPECT_EQ(vehicle.GetFinalOdometerReading(), -1.0);
    EXPECT_EQ(vehicle.GetFinalEngineTimeReading(), -1);
}

// Days are opened by the shift day of each flagged chunk's start: with a
// shift of 22:00 to 06:00, 1 March 23:00 and 2 March 01:00 are one day, 2
// March 22:30 the next.
TEST(DailyVehicleDataTest, TheCruncherOpensADayPerShiftDayAcrossMidnight)
{
    CTripChunk trip(At(20), At(23, 30, 2));
    struct SPiece {
        COleDateTime start, end;
        bool flagged;
    };
    // The pieces cover the trip without gaps. The unflagged ones lie between and before the
    // flagged ones, where they could wrongly open a day or add to one.
    const SPiece pieces[] = {
        {At(20), At(23), false}, {At(23), At(1, 0, 2), true}, {At(1, 0, 2), At(3, 0, 2), true},
        {At(3, 0, 2), At(22, 30, 2), false}, {At(22, 30, 2), At(23, 30, 2), true}};
    for (const SPiece& piece : pieces) {
        auto* standing = new CStandingChunk(piece.start, piece.end);
        standing->SetFlag(piece.flagged);
        // The unflagged pieces carry a much larger fuel figure, so a single one slipping into a
        // day would show at once in the sums below.
        standing->SetFuelConsumption(piece.flagged ? 2.0 : 100.0);
        trip.AddSubChunk(*standing);
    }
    trip.SetFinalOdometerReading(1234.5);
    trip.SetFinalEngineTimeReading(777);
    // Only the times of day matter here: the trip is on other dates, and the day windows checked
    // below do not keep these.
    const CChunk shiftWindow(COleDateTime(1988, 3, 21, 22, 0, 0), COleDateTime(1988, 3, 22, 6, 0, 0));
    CShiftInfo shift(shiftWindow);
    CReportCalculationInfo info;
    CTripCruncher cruncher(info, false);
    CDailyVehicleData vehicle("V", kTwoDayPeriod);
    cruncher.FillDailyVehicleData(trip, vehicle, shift, shiftWindow);
    // The size is asserted first because the lines below index both days.
    ASSERT_EQ(vehicle.GetDays().size(), 2u);
    // The first day joins two flagged pieces on either side of 01:00, two hours each, with 2.0 of
    // fuel each. The second day has the one hour from 22:30.
    EXPECT_EQ(vehicle.GetDays()[0]->GetStandingTime(), 4 * 3600);
    EXPECT_EQ(vehicle.GetDays()[0]->GetFuelConsumption(), 4.0);
    EXPECT_EQ(vehicle.GetDays()[1]->GetStandingTime(), 3600);
    // A day's window is the shift's times of day on 1 January 1970.
    EXPECT_EQ(vehicle.GetDays()[0]->GetAnalysisTimeSpan().GetStart().Format(),
              COleDateTime(1970, 1, 1, 22, 0, 0).Format());
    EXPECT_EQ(vehicle.GetDays()[0]->GetAnalysisTimeSpan().GetEnd().Format(),
              COleDateTime(1970, 1, 2, 6, 0, 0).Format());
    EXPECT_EQ(vehicle.GetFinalOdometerReading(), 1234.5);
    EXPECT_EQ(vehicle.GetFinalEngineTimeReading(), 777);
    // The summary adds both days: 4 + 1 hours and 4.0 + 2.0 of fuel.
    vehicle.CreateSummaryOfAllDays();
    EXPECT_EQ(vehicle.GetSummary().GetStandingTime(), 5 * 3600);
    EXPECT_EQ(vehicle.GetSummary().GetFuelConsumption(), 6.0);
    EXPECT_EQ(vehicle.GetSummary().GetName(), "V");
}

}  // namespace

}  // namespace accumulator_cases
}  // namespace
}  // namespace report_test

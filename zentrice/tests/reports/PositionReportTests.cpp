// The position report: folding and day rows as tables of cases, then the
// data of small fleets written to a file, with a fake address look-up that
// counts its calls.
#include <cmath>

#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "shared/geo/OrbelMetrics.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/position/PositionDays.h"
#include "zentrice/reports/position/PositionReport.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;

// Positions are stored in whole 1e-8 radians: within a metre of the given
// degrees.
constexpr double kMetre = 1e-3;

// ---- Folding ----

struct SFoldCase {
    const char* name;
    // 0 compares nothing, 1 the address, 2 the postcode and 3 both.
    int method;
    // address, postcode, day of March 2005 per candidate
    std::vector<std::tuple<const char*, const char*, int>> candidates;
    // The kept candidate is not counted itself: three equal places give 2, -1, -1.
    std::vector<int> keptFolds;  // folded count per kept candidate, -1 for one folded away
};

// Checks the folding alone, without messages or a file. Only neighbours fold, and only within the
// same shift day; a place that returns after another one starts a new run.
TEST(PositionFolding, RunsOfEqualPlacesWithinOneShiftDayFoldIntoTheirFirst)
{
    // In the case for both, A/P, A/P, B/P, B/P gives two runs although the postcode never changes,
    // since one differing text is enough to end a run.
    const SFoldCase cases[] = {
        {"no reduction", 0, {{"A", "P", 1}, {"A", "P", 1}}, {0, 0}},
        {"same address thrice", 1, {{"A", "P", 1}, {"A", "Q", 1}, {"A", "R", 1}}, {2, -1, -1}},
        {"same address over two shift days", 1, {{"A", "P", 1}, {"A", "P", 1}, {"A", "P", 2}}, {1, -1, 0}},
        {"addresses compare case and all", 1, {{"A", "P", 1}, {"a", "P", 1}, {"a", "P", 1}}, {0, 1, -1}},
        {"same postcode", 2, {{"A", "P", 1}, {"B", "P", 1}, {"C", "Q", 1}}, {1, -1, 0}},
        {"both: equal addresses, other postcodes", 3, {{"A", "P", 1}, {"A", "Q", 1}, {"A", "R", 1}}, {0, 0, 0}},
        {"both equal", 3, {{"A", "P", 1}, {"A", "P", 1}, {"B", "P", 1}, {"B", "P", 1}}, {1, -1, 1, -1}},
        {"a run after a run", 1, {{"A", "P", 1}, {"B", "P", 1}, {"B", "P", 1}, {"A", "P", 1}}, {0, 1, -1, 0}},
        {"a method outside 0-3 folds nothing", 7, {{"A", "P", 1}, {"A", "P", 1}}, {0, 0}},
    };
    for (const SFoldCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<SPositionCandidate> candidates;
        for (const auto& [address, postcode, day] : test.candidates) {
            // The first member stays null, as these cases need only the shift day, the address and
            // the postcode.
            candidates.push_back({nullptr, COleDateTime(2005, 3, day, 0, 0, 0), address, postcode});
        }
        // Works in place: nothing is removed from the vector, the candidates are only marked, so
        // the results line up with the input by index.
        NPositionFolding::Fold(candidates, NPositionFolding::ComparisonsOf(test.method));
        std::vector<int> folds;
        for (const SPositionCandidate& candidate : candidates) {
            // -1 marks a candidate folded away, which keeps it apart from 0, a kept one that
            // nothing was folded into.
            folds.push_back(candidate.kept ? candidate.folded : -1);
        }
        EXPECT_EQ(folds, test.keptFolds);
    }
}

// ---- Day rows ----

TEST(PositionDays, TheUsersDaysBetweenTwoMomentsWithEachEndIncludedOrNot)
{
    struct SCase {
        const char* name;
        // Each bound is a moment and a flag that says whether the moment's own day belongs to the
        // result.
        NPositionDays::SBound first, last;
        bool local;
        Ids days;
    };
    // Stands for a missing fix time. As a bound it must give no days at all, not a row for each
    // day since 1899.
    const COleDateTime zero;
    // A bound that is a fix is excluded, as that day already has its fix row. From 2 March 09:00
    // to the period's end on 4 March 00:00, both excluded, only 3 March is left. In the last case
    // 23:30 UTC on 27 March is 28 March in London, so 27 March still counts.
    const SCase cases[] = {
        {"whole period", {At(0), true}, {At(0, 0, 4), false}, false, {"2005-03-01", "2005-03-02", "2005-03-03"}},
        {"before a first fix", {At(0), true}, {At(9, 0, 2), false}, false, {"2005-03-01"}},
        {"a fix on the first day", {At(0), true}, {At(9), false}, false, {}},
        {"between fixes", {At(9), false}, {At(9, 0, 4), false}, false, {"2005-03-02", "2005-03-03"}},
        {"fixes on consecutive days", {At(23), false}, {At(1, 0, 2), false}, false, {}},
        {"after the last fix", {At(9, 0, 2), false}, {At(0, 0, 4), false}, false, {"2005-03-03"}},
        {"no fix time", {zero, false}, {At(0, 0, 4), false}, false, {}},
        // Summer time: 23:30 UTC on 26 March 2006 is 00:30 on 27 March in
        // London.
        {"the user's days", {COleDateTime(2006, 3, 25, 12, 0, 0), false}, {COleDateTime(2006, 3, 27, 23, 30, 0), false},
         true, {"2006-03-26", "2006-03-27"}},
    };
    // Set for all cases, though only the one with local switched on may be affected by it.
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CReportDisplayInfo display;
        // Only test.local varies between the cases; the times and units are fixed.
        display = CReportDisplayInfo(COleDateTime(), COleDateTime(), COleDateTime(), COleDateTime(), COleDateTime(),
                                     COleDateTime(), false, false, test.local, NOrbelMetrics::eDistanceKilometres,
                                     NOrbelMetrics::eFluidLitres, NOrbelMetrics::E_FuelEconomyUnits{},
                                     NOrbelMetrics::eOdometerKilometres, NOrbelMetrics::eTemperatureCelsius);
        Ids days;
        for (const COleDateTime& day : NPositionDays::DaysBetween(test.first, test.last, display)) {
            days.push_back(day.Format("%Y-%m-%d"));
        }
        EXPECT_EQ(days, test.days);
    }
}

// ---- The data, written ----

// Addresses: "High Street", "AB1" south of 51.55 degrees north; empty
// texts north of it.
struct SFakeGazetteer {
    // Lets a test check that a place is looked up once and then reused.
    int calls = 0;
    // Static, so that it can be registered as a plain function pointer; the object arrives through
    // the context argument.
    static void LookUp(void* context, const double& latitude, const double&, std::string& address,
                       std::string& postcode)
    {
        // Valid only because SetUp registers an SFakeGazetteer as the context.
        auto* self = static_cast<SFakeGazetteer*>(context);
        ++self->calls;
        // The tests' 51.5 lies south of the limit and 51.6 north of it. The unknown position at
        // 1111.1111 also counts as north and gets empty texts.
        const bool south = latitude < 51.55;
        address = south ? "High Street" : "";
        postcode = south ? "AB1" : "";
    }
};

// Fixture that takes units through the whole path: message collections into CPositionData, then
// CreateData, then the export, then the file read back.
class PositionReportTest : public ReportFileTest {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        // The look-up is registered on the class, not on one report, so it stays in force until it
        // is replaced or cleared.
        CZentrice::SetAddressAndPostcodeFuncPtr(&SFakeGazetteer::LookUp, &m_gazetteer);
    }
    void TearDown() override
    {
        // m_gazetteer ends with the fixture, so its address must not stay registered for a later
        // test.
        CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
        ReportFileTest::TearDown();
    }

    // 1 to 3 March 2005 (UTC), daily shift 07:00-17:00; each unit's
    // records in turn.
    SReportFile Write(std::vector<std::vector<MessagePtr>> units, const CLocation& home = CLocation(51.5, -0.1),
                      int reduction = 0)
    {
        // The end is exclusive: 4 March 00:00 makes 1, 2 and 3 March the days of the period.
        const CChunk period(At(0), At(0, 0, 4));
        // The shift carries only a time of day; its date in 1988 has no bearing on the fixes of
        // 2005.
        const CShiftInfo shift(CChunk(COleDateTime(1988, 3, 21, 7, 0, 0), COleDateTime(1988, 3, 21, 17, 0, 0)));
        // Set before the data is built from m_calculation, so the reduction applies from the
        // start.
        m_calculation.SetPositionReportReductionType(
            static_cast<CReportCalculationInfo::E_PositionReductionMethod>(reduction));
        CPositionData data("Fleet A", period, shift, home, m_display, m_calculation);
        int index = 0;
        for (auto& records : units) {
            // The collection is destroyed at the end of each turn, before CreateData runs, so
            // AddVehicleData cannot rely on the collection object afterwards.
            auto messages = CollectionOf(std::move(records));
            // Numbers the units in the order given, empty ones included: U1, U2 and so on.
            messages->SetVehicleID("U" + std::to_string(++index));
            data.AddVehicleData(*messages);
        }
        // Has to run after all units are added and before the report is exported. It returns 1
        // even when there are no units.
        EXPECT_EQ(data.CreateData(), 1);
        CPositionReport report(data);
        EXPECT_EQ(report.ExportInAccessFormat(Path("Position.sqlite")), 1);
        return ReadReportFile(Path("Position.sqlite"));
    }

    static double Number(const SReportTable& table, const std::string& column, std::size_t row)
    {
        // at() throws for a row that does not exist, so a missing row fails the test rather than
        // reading past the end.
        return std::stod(table.Column(column).at(row));
    }

    SFakeGazetteer m_gazetteer;
    CReportDisplayInfo m_display;
    CReportCalculationInfo m_calculation;
};

// U1 on 2 March: a fix before the shift (skipped), one at 08:00, the same
// place at 08:10, 0.1 degree north at 09:00, and one whose shift day is 4
// March, past the period.
std::vector<MessagePtr> TruckDay()
{
    // The last argument comes back as the fix speed in km/h. The kept fixes show 36, 0 and 72,
    // while 30 and 10 belong to skipped fixes and must not appear anywhere.
    return Records(FixRecord(At(6, 0, 2), 51.5, -0.1, 30), FixRecord(At(8, 0, 2), 51.5, -0.1, 36),
                   FixRecord(At(8, 10, 2), 51.5, -0.1, 0), FixRecord(At(9, 0, 2), 51.6, -0.1, 72),
                   FixRecord(At(8, 0, 4), 51.7, -0.1, 10));
}

// Follows one unit with fixes and one without through the Positions table, where days that have no
// fix get a row of their own.
TEST_F(PositionReportTest, FixRowsBetweenDayRowsAndRecordNumbersRunAcrossUnits)
{
    std::vector<std::vector<MessagePtr>> units;
    units.push_back(TruckDay());
    // A unit without records still gets a day row for each of the three days.
    units.push_back({});
    const SReportFile file = Write(std::move(units));
    const SReportTable& positions = file.Table("Positions");
    // Five rows for the first unit (1 March, three fixes, 3 March) and three for the second,
    // numbered without a restart.
    EXPECT_EQ(positions.Column("Record Nr"), (Ids{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // 1 is a day row and 0 a fix row.
    EXPECT_EQ(positions.Column("Record Type"), (Ids{"1", "0", "0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(positions.Column("Unit Index"), (Ids{"1", "1", "1", "1", "1", "2", "2", "2"}));
    // Counts only the unit's fix rows; day rows hold -1 and do not use up a number.
    EXPECT_EQ(positions.Column("Unit Record Nr"), (Ids{"-1", "1", "2", "3", "-1", "-1", "-1", "-1"}));
    EXPECT_EQ(positions.Column("Shift Day"),
              (Ids{"2005-03-01 00:00:00", "2005-03-02 00:00:00", "2005-03-02 00:00:00", "2005-03-02 00:00:00",
                   "2005-03-03 00:00:00", "2005-03-01 00:00:00", "2005-03-02 00:00:00", "2005-03-03 00:00:00"}));
    // A day row: its date, the not-applicable position, the defaults.
    EXPECT_EQ(positions.rows[0].at(6), "2005-03-01 00:00:00");
    EXPECT_EQ(Number(positions, "Latitude", 0), 9999.9999);
    EXPECT_EQ(positions.Column("Address")[0], "-");
    EXPECT_EQ(Number(positions, "Distance From Home (Km)", 0), -1);
    EXPECT_EQ(positions.Column("Fix Timestamp UTC")[0], "1899-12-30 00:00:00");
    EXPECT_EQ(positions.Column("Fix Timestamp UTC")[1], "2005-03-02 08:00:00");
    // One look-up per change of place; empty texts become "--".
    EXPECT_EQ(positions.Column("Address"), (Ids{"-", "High Street", "High Street", "--", "-", "-", "-", "-"}));
    EXPECT_EQ(positions.Column("Postcode")[3], "--");
    // Two for the positions: 08:10 reuses the answer of 08:00, and 09:00 is a new place. Each of
    // the two units adds one for its start and one for its end, even the unit without fixes, which
    // makes 6.
    EXPECT_EQ(m_gazetteer.calls, 2 + 2 * 2);  // and two per unit summary
}

TEST_F(PositionReportTest, DistancesBearingsAndSpeedsFromThePreviousKeptFix)
{
    std::vector<std::vector<MessagePtr>> units;
    units.push_back(TruckDay());
    const SReportTable positions = Write(std::move(units)).Table("Positions");
    // Longitude comes before latitude in each pair.
    const double km = NOrbelMetrics::GetDistanceKm(-0.1, 51.5, -0.1, 51.6, NOrbelMetrics::eDistanceHaversine);
    // Guards the expected value itself: a tenth of a degree of latitude is about 11.1 km.
    ASSERT_NEAR(km, 11.1, 0.1);
    struct SRow {
        // Index in the Positions table, where row 0 is the day row of 1 March.
        std::size_t row;
        double fromPrevious;
        int bearing;
        double averageMs;
        int averageKph;
        double fromHome;
        int fixKph, fixMph, fixKnots;
    };
    // The first fix has no previous position; the second stands still;
    // the third moved north 50 minutes after the second.
    const double averageMs = km * 1000 / 3000;
    // Speeds are rounded to the nearest whole number: 72 km/h is 44.7 mph and 38.9 knots, shown as
    // 45 and 39. For the third fix, 11.1 km in 3000 s is 3.7 m/s, or 13 km/h. Standing still gives
    // 0, while having no previous fix gives -1.
    const SRow rows[] = {
        {1, -1, -1, -1, -1, 0, 36, 22, 19},
        {2, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, km, 0, averageMs, static_cast<int>(averageMs * 3.6 + 0.5), km, 72, 45, 39},
    };
    for (const SRow& expected : rows) {
        SCOPED_TRACE(expected.row);
        EXPECT_NEAR(Number(positions, "Distance From Previous Hev (Km)", expected.row), expected.fromPrevious, kMetre);
        // A nautical mile is 1.852 km. The -1 is a marker and must come through unconverted.
        EXPECT_NEAR(Number(positions, "Distance From Previous Hev (Nau Miles)", expected.row),
                    expected.fromPrevious < 0 ? -1 : expected.fromPrevious / 1.852, 1e-3);
        EXPECT_EQ(Number(positions, "Bearing", expected.row), expected.bearing);
        EXPECT_NEAR(Number(positions, "Average Speed ms", expected.row), expected.averageMs, 1e-3);
        EXPECT_EQ(Number(positions, "Average Speed Kph", expected.row), expected.averageKph);
        EXPECT_NEAR(Number(positions, "Distance From Home (Km)", expected.row), expected.fromHome, kMetre);
        EXPECT_EQ(Number(positions, "Fix Speed Kph", expected.row), expected.fixKph);
        EXPECT_EQ(Number(positions, "Fix Speed Mph", expected.row), expected.fixMph);
        EXPECT_EQ(Number(positions, "Fix Speed Knots", expected.row), expected.fixKnots);
        // Stays 0 in all three rows, even in the first, where the distance in the column tested
        // above is -1.
        EXPECT_EQ(Number(positions, "Distance From Previous Gps (Km)", expected.row), 0);
    }
}

// Latitude 95 is past the pole. The fix still gets its row, but no distance, bearing or speed can
// be worked out to it or from it.
TEST_F(PositionReportTest, AMoveToOrFromAPositionOutsideTheWorldHasNoDistance)
{
    std::vector<std::vector<MessagePtr>> units;
    units.push_back(Records(FixRecord(At(8, 0, 2), 51.5, -0.1), FixRecord(At(9, 0, 2), 95.0, -0.1),
                            FixRecord(At(10, 0, 2), 51.6, -0.1)));
    const SReportTable positions = Write(std::move(units)).Table("Positions");
    // Row 2 is the move to the impossible position and row 3 the move away from it.
    for (std::size_t row : {2u, 3u}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Number(positions, "Distance From Previous Hev (Km)", row), -1);
        EXPECT_EQ(Number(positions, "Bearing", row), -1);
        EXPECT_EQ(Number(positions, "Average Speed ms", row), -1);
        EXPECT_EQ(Number(positions, "Average Speed Knots", row), -1);
    }
    EXPECT_EQ(Number(positions, "Distance From Home (Km)", 2), -1);
    // The distance from home needs only the fix itself, so it is back at once, although the
    // distance from the previous fix is still missing in this row.
    EXPECT_NEAR(Number(positions, "Distance From Home (Km)", 3), 11.13, 0.01);
}

// Checks the totals per unit and over the fleet, where a unit without fixes must add nothing and
// spoil nothing.
TEST_F(PositionReportTest, UnitSummariesAndMasterTotals)
{
    // The unit without fixes comes first: it must not hide the other's
    // first fix from the master row.
    std::vector<std::vector<MessagePtr>> units;
    units.push_back({});
    units.push_back(TruckDay());
    const SReportFile file = Write(std::move(units));
    const SReportTable& summaries = file.Table("Units");
    EXPECT_EQ(summaries.Column("Unit Id"), (Ids{"U1", "U2"}));
    EXPECT_EQ(summaries.Column("Num Envoys"), (Ids{"0", "3"}));
    EXPECT_EQ(summaries.Column("Num Fixes"), (Ids{"0", "3"}));
    // Three fixes but two places, as 08:00 and 08:10 share one.
    EXPECT_EQ(summaries.Column("Num Geo References"), (Ids{"0", "2"}));
    EXPECT_EQ(summaries.Column("First Fix Timestamp"), (Ids{"1899-12-30 00:00:00", "2005-03-02 08:00:00"}));
    EXPECT_EQ(summaries.Column("Last Fix Timestamp")[1], "2005-03-02 09:00:00");
    // The position given to a unit that has no fixes.
    EXPECT_EQ(Number(summaries, "Start Latitude", 0), 1111.1111);
    // The unknown position (1111.1111 north) is looked up too.
    EXPECT_EQ(summaries.Column("Start Address"), (Ids{"", "High Street"}));
    // The summary leaves an empty address empty and shows an empty postcode as "-", whereas the
    // Positions table shows "--" for both.
    EXPECT_EQ(summaries.Column("End Address")[1], "");
    EXPECT_EQ(summaries.Column("End Postcode")[1], "-");
    // Without fixes there is no average, hence -1, while the highest fix speed below is 0.
    EXPECT_EQ(Number(summaries, "Speed Average Kph", 0), -1);
    const double km = NOrbelMetrics::GetDistanceKm(-0.1, 51.5, -0.1, 51.6, NOrbelMetrics::eDistanceHaversine);
    EXPECT_NEAR(Number(summaries, "Accumulated Distance Km", 1), km, kMetre);
    // 08:00 to 09:00.
    EXPECT_EQ(Number(summaries, "Speed Average Kph", 1), std::trunc(km + 0.5));
    EXPECT_EQ(summaries.Column("Fix Speed Max Kph"), (Ids{"0", "72"}));

    const SReportTable& master = file.Table("Master");
    EXPECT_EQ(master.Column("M Number of Units"), Ids{"2"});
    EXPECT_EQ(master.Column("M Report Title"), Ids{"Fleet A"});
    EXPECT_EQ(master.Column("M Company"), Ids{"For Future Use"});
    // The empty unit's date zero is earlier than any fix, so a plain minimum over the units would
    // show 1899 here.
    EXPECT_EQ(master.Column("M First Fix Timestamp"), Ids{"2005-03-02 08:00:00"});
    EXPECT_EQ(master.Column("M Last Fix Timestamp"), Ids{"2005-03-02 09:00:00"});
    EXPECT_EQ(master.Column("M Num Envoys"), Ids{"3"});
    EXPECT_EQ(master.Column("M Num Geo References"), Ids{"2"});
    EXPECT_EQ(master.Column("M Fix Speed Maximum Mph"), Ids{"45"});
    EXPECT_NEAR(Number(master, "M Total Accumulated Distance Km", 0), km, kMetre);
    // The end is shown as given, without taking off a second at midnight.
    EXPECT_EQ(master.Column("M UTC Analysis End"), Ids{"2005-03-04 00:00:00"});
}

TEST_F(PositionReportTest, FoldingKeepsTheRunsFirstFixAndCountsTheRest)
{
    // Three fixes at the one address on 2 March, a fourth on 3 March.
    std::vector<std::vector<MessagePtr>> units;
    // All four latitudes lie south of 51.55, so the fake look-up gives them the same address
    // although the positions differ.
    units.push_back(Records(FixRecord(At(8, 0, 2), 51.50, -0.1), FixRecord(At(9, 0, 2), 51.51, -0.1),
                            FixRecord(At(10, 0, 2), 51.52, -0.1), FixRecord(At(8, 0, 3), 51.52, -0.1)));
    const SReportFile file = Write(std::move(units), CLocation(51.5, -0.1), 1);
    const SReportTable& positions = file.Table("Positions");
    // The day row of 1 March, then one fix row each for 2 and 3 March. The address is the same on
    // both days, but a run ends with its shift day.
    EXPECT_EQ(positions.Column("Record Type"), (Ids{"1", "0", "0"}));
    EXPECT_EQ(positions.Column("Num Compressions"), (Ids{"-1", "2", "0"}));
    // Numbered after folding, so the folded fixes leave no gap.
    EXPECT_EQ(positions.Column("Unit Record Nr"), (Ids{"-1", "1", "2"}));
    EXPECT_EQ(file.Table("Units").Column("Num Envoys"), Ids{"2"});
    // Fixes include the folded ones, 2 kept + 2 folded = 4, while the count above covers only the
    // kept ones.
    EXPECT_EQ(file.Table("Units").Column("Num Fixes"), Ids{"4"});
    EXPECT_EQ(file.Table("Master").Column("M Reduction Method"), Ids{"1"});
}

TEST_F(PositionReportTest, WithoutACallbackOrAValidHome)
{
    // Takes back what SetUp registered, for this test only; the next test's SetUp registers it
    // again.
    CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
    std::vector<std::vector<MessagePtr>> units;
    units.push_back(TruckDay());
    // A default CLocation is not a valid position, so there is no home to measure from.
    const SReportFile file = Write(std::move(units), CLocation());
    const SReportTable& positions = file.Table("Positions");
    // Row 1 is the first fix. The fixed texts stand in for the look-up and differ from the "--" of
    // a look-up that found nothing.
    EXPECT_EQ(positions.Column("Address")[1], "Address Not Setup");
    EXPECT_EQ(positions.Column("Postcode")[1], "Not Setup");
    EXPECT_EQ(file.Table("Units").Column("End Postcode"), Ids{"Not Setup"});
    for (const char* column :
         {"Distance From Home (Km)", "Distance From Home (Imp Miles)", "Distance From Home (Nau Miles)"}) {
        // Rows 1 and 3 are fixes at different places; both hold -1, not a distance from some
        // default point.
        EXPECT_EQ(Number(positions, column, 1), -1) << column;
        EXPECT_EQ(Number(positions, column, 3), -1) << column;
    }
}

// An empty path and the constant for an unset path are both refused with -1 before the user is
// asked anything or a file is created.
TEST_F(PositionReportTest, AnEmptyPathWritesNothingAndAsksNothing)
{
    const CShiftInfo shift(CChunk(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0)));
    CPositionData data("T", CChunk(At(0), At(0, 0, 2)), shift, CLocation(), m_display, m_calculation);
    // The data is prepared as usual, so the -1 below comes from the path and not from a skipped
    // step.
    data.CreateData();
    CPositionReport report(data);
    EXPECT_EQ(report.ExportInAccessFormat(""), -1);
    EXPECT_EQ(report.ExportInAccessFormat(CZentrice::s_szUnsetFileCreationPath), -1);
    EXPECT_TRUE(m_services.Calls().empty());
    EXPECT_EQ(ReportFiles(), 0);
}

// With no units the file still has its three tables, and Master still has its one row, filled with
// defaults.
TEST_F(PositionReportTest, TheFileHasItsTablesAndKey)
{
    const SReportFile file = Write({});
    EXPECT_EQ(file.TableNames(), (Ids{"Positions", "Units", "Master"}));
    EXPECT_TRUE(file.Table("Positions").rows.empty());
    EXPECT_EQ(file.Table("Positions").columns.size(), 32u);
    EXPECT_EQ(file.Table("Units").columns.size(), 26u);
    EXPECT_EQ(file.Table("Master").columns.size(), 33u);
    // The second column of Units is the key, so two units cannot share a value there.
    EXPECT_TRUE(file.Table("Units").columns.at(1).primaryKey);
    EXPECT_EQ(file.Table("Master").Column("M First Fix Timestamp"), Ids{"1899-12-30 00:00:00"});
}

}  // namespace
}  // namespace report_test

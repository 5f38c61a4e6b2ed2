// The fleet report's structure and rows over small hand-built fleets:
// levels, names and parents from the paths, sums into real parents only,
// levels below 4 folded away, -999 where a column does not apply, fuel and
// economy markers, final readings, and the metrics row.
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "zentrice/reports/fleet/FleetData.h"
#include "zentrice/reports/fleet/FleetStructure.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace report_test {
namespace {
namespace fleet_data_cases {

namespace {

// The one day each unit is given. It need not lie in the fleet's period: the metrics dates below
// are from 2005, not 1988.
const CChunk kShift(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0));

// A unit's figures in the order of the braces: {"STILL", 30, 0, 4, 10, 20} stands 30 seconds,
// drives 0 km, uses 4 litres and ends at odometer 10 and engine time 20. What is left out keeps
// its default, where -1 litres means no fuel figure.
struct SUnit {
    const char* id;
    int standing = 0;  // seconds; 0 and no other figure: no activity
    double km = 0;
    double litres = -1;
    double odometer = -1;
    long engineTime = -1;
};

// Holds a fleet that a test fills with AddUnits and then hands, with directory and alias paths, to
// BuildFleetStructure or CFleetData. The paths place the units; the fleet holds their figures.
class FleetTest : public ::testing::Test {
protected:
    // Called once in a test, before the structure or the data is built, as it ends by summing up
    // the whole fleet.
    void AddUnits(std::initializer_list<SUnit> units)
    {
        for (const SUnit& unit : units) {
            NReportObjects::IDailyVehicleData& vehicle = m_fleet.CreateAnotherVehicle(unit.id);
            NReportObjects::ICommonVehicleData& day = vehicle.CreateAnotherDay(kShift);
            day.AddStandingTime(unit.standing);
            day.AddDistance(unit.km);
            day.AddFuelConsumption(unit.litres);
            vehicle.SetFinalOdometerReading(unit.odometer);
            vehicle.SetFinalEngineTimeReading(unit.engineTime);
        }
        m_fleet.CreateSummaryOfAllVehicles();
    }

    // "name level" of each entry, fleets marked with a trailing '/'.
    std::vector<std::string> Structure(const std::vector<std::string>& directories,
                                       const std::vector<std::string>& aliases)
    {
        std::vector<std::string> shown;
        for (const SFleetEntry& entry : BuildFleetStructure(m_fleet, directories, aliases)) {
            shown.push_back(entry.name + (entry.isFleet ? "/ " : " ") + std::to_string(entry.level));
        }
        return shown;
    }

    // Levels count from the path component N:, so /Acme:/N:/East:/ is level 1 and a unit in it
    // level 2.
    CDailyFleetData m_fleet{kTwoDayPeriod, "N:"};
};

// The value of a row's column as text, by the column's name.
std::string Cell(const CTableEntry& row, const NReportFrame::STable& table, const std::string& column)
{
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (column == table.columns[c].name) {
            const CTableItem::Value& value = row.GetItemArray().at(c)->GetValue();
            if (const double* number = std::get_if<double>(&value)) {
                char text[32];
                // %g drops trailing zeros, so 40.0 reads as 40 and compares like a whole number.
                std::snprintf(text, sizeof text, "%g", *number);
                return text;
            }
            // Anything but a double is read as an integer, so text and date columns are not for
            // this function.
            return std::to_string(row.GetIntegerItem(static_cast<int>(c)));
        }
    }
    ADD_FAILURE() << "no column " << column;
    return "";
}

TEST_F(FleetTest, LevelsNamesAndParentsComeFromWholePathComponents)
{
    // FAR is in the fleet but lies under Far N:, whose name merely ends in N:, so it gets no
    // entry. West has no entry either, as its own unit is not in the fleet, yet the East below it
    // keeps level 2 and stays apart from the East at level 1.
    AddUnits({{"V1", 10}, {"V2", 10}, {"V3", 10}, {"FAR", 10}, {"V4", 10}});
    EXPECT_EQ(Structure({"/Acme:/Far N:/", "/Acme:/N:/", "/Acme:/N:/East:/", "/Acme:/N:/West:/",
                         "/Acme:/N:/West:/East:/"},
                        {"/Acme:/Far N:/FAR", "/Acme:/N:/East:/V2", "/Acme:/N:/East:/V3", "/Acme:/N:/V1",
                         "/Acme:/N:/West:/East:/V4", "/Acme:/N:/West:/NOTSELECTED"}),
              (std::vector<std::string>{"V1 1", "East/ 1", "V2 2", "V3 2", "East/ 2", "V4 3"}));
}

TEST_F(FleetTest, ASubFleetAddsIntoItsRealParentOnly)
{
    // C has no units of its own, so Q adds into no entry, not into B.
    AddUnits({{"UB", 100}, {"UQ", 7}});
    const auto entries = BuildFleetStructure(m_fleet, {"/N:/", "/N:/B:/", "/N:/C:/", "/N:/C:/Q:/"},
                                             {"/N:/B:/UB", "/N:/C:/Q:/UQ"});
    ASSERT_EQ(entries.size(), 4u);
    // The entries are B, UB, Q and UQ. Had Q been added to the nearest level 1 fleet listed before
    // it, B would hold 107.
    EXPECT_EQ(entries[0].name, "B");
    EXPECT_EQ(entries[0].totals.GetStandingTime(), 100);
    EXPECT_EQ(entries[2].name, "Q");
    EXPECT_EQ(entries[2].totals.GetStandingTime(), 7);
}

TEST_F(FleetTest, LevelsBelowFourAreFoldedIntoTheirLevelFourFleet)
{
    // The figures use separate digits, so a sum shows which units went into it: 654 is U6, U5 and
    // U4.
    AddUnits({{"U1", 1}, {"U4", 4}, {"U5", 50}, {"U6", 600}});
    const auto entries = BuildFleetStructure(
        m_fleet, {"/N:/", "/N:/A:/", "/N:/A:/B:/", "/N:/A:/B:/C:/", "/N:/A:/B:/C:/D:/", "/N:/A:/B:/C:/D:/E:/"},
        {"/N:/A:/U1", "/N:/A:/B:/C:/U4", "/N:/A:/B:/C:/D:/U5", "/N:/A:/B:/C:/D:/E:/U6"});
    std::vector<std::string> names;
    for (const SFleetEntry& entry : entries) {
        names.push_back(entry.name);
    }
    // B has no units, so C (its child) adds into none; D holds U5 and E.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "U1", "C", "U4", "D"}));
    EXPECT_EQ(entries[0].totals.GetStandingTime(), 1);
    // D's 650 and U4's own 4. U5 and U6 have no entry, but their time still climbs through D.
    EXPECT_EQ(entries[2].totals.GetStandingTime(), 654);
    EXPECT_EQ(entries[4].totals.GetStandingTime(), 650);
}

TEST_F(FleetTest, RowsMarkWhatDoesNotApplyAndWhatIsNotKnown)
{
    AddUnits({{"NOFUEL", 60, 10, -1, -2, -2},
              {"ZEROFUEL", 30, 5, 0, 1000, 3600},
              {"STILL", 30, 0, 4, 10, 20},
              {"IDLE"}});
    // The rows follow this order, not that of AddUnits: the fleet is row 0, IDLE 1, NOFUEL 2,
    // STILL 3 and ZEROFUEL 4. The root N: gets no row.
    const std::vector<std::string> aliases = {"/N:/F:/IDLE", "/N:/F:/NOFUEL", "/N:/F:/STILL", "/N:/F:/ZEROFUEL"};
    CReportCalculationInfo calculation;
    CFleetData data(m_fleet, false, kShift, {"/N:/", "/N:/F:/"}, aliases, 1, 2, 3, 4, calculation);
    ASSERT_EQ(data.CreateData(), 5);
    const NReportFrame::STable table = CFleetData::FleetsVehiclesTable();
    ASSERT_EQ(table.columns.size(), 53u);
    const auto& rows = data.Rows(CFleetData::eFleetsVehicles).Rows();
    const auto cell = [&](std::size_t row, const char* column) { return Cell(*rows.at(row), table, column); };
    struct SCase {
        std::size_t row;
        const char* column;
        const char* value;
    };
    // A fleet row fills the Total and Average columns and a unit row the plain ones; the others
    // hold -999, as does a final reading never given. Here -1 stands for a figure that cannot be
    // worked out. The fleet stands 60 + 30 + 30 = 120 seconds, 40 for each of three units, and its
    // fuel is 0 + 4, without NOFUEL's -1.
    const SCase cases[] = {
        // The fleet F: totals of the three units with activity.
        {0, "Standing Time", "-999"},
        {0, "Standing Time Total", "120"},
        {0, "Standing Time Average", "40"},
        {0, "Distance Total Km", "15"},
        {0, "Distance Average Km", "5"},
        {0, "Fuel Used Total Litres", "4"},
        {0, "Fuel Used Litres", "-999"},
        {0, "Final Engine Time", "-999"},
        // A unit without activity.
        {1, "Standing Time", "-1"},
        {1, "Standing Time Total", "-999"},
        {1, "Standing Time Percent", "-1"},
        {1, "Suspicious Time Percent", "-1"},
        // No fuel figure; final readings the unit never gave.
        {2, "Fuel Used Litres", "-1"},
        {2, "Economy LitresPer100Km", "-1"},
        {2, "Final Odometer Km", "-999"},
        {2, "Final Odometer Miles", "-999"},
        {2, "Final Engine Time", "-999"},
        {2, "Standing Time Percent", "100"},
        // Fuel but no distance: no economy.
        {3, "Fuel Used Litres", "4"},
        {3, "Economy LitresPer100Km", "-1"},
        {3, "Economy Imp MPG", "-1"},
        {3, "Final Engine Time", "20"},
        // Fuel exactly 0 over some distance counts as no figure.
        {4, "Fuel Used Litres", "-1"},
        {4, "Fuel Used Imp Gallons", "-1"},
        {4, "Economy US MPG", "-1"},
        {4, "Final Odometer Km", "1000"},
        {4, "Distance Total Km", "-999"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(cell(test.row, test.column), test.value) << "row " << test.row << " " << test.column;
    }
}

TEST_F(FleetTest, AFleetWithoutFuelFiguresAveragesNoFuel)
{
    // Litres stay at -1 for both units. The marker must be neither summed to -2 nor converted to
    // gallons.
    AddUnits({{"A", 10, 5}, {"B", 10, 5}});
    CReportCalculationInfo calculation;
    CFleetData data(m_fleet, false, kShift, {"/N:/F:/"}, {"/N:/F:/A", "/N:/F:/B"}, 1, 2, 3, 4, calculation);
    data.CreateData();
    const NReportFrame::STable table = CFleetData::FleetsVehiclesTable();
    const CTableEntry& fleet = *data.Rows(CFleetData::eFleetsVehicles).Rows().at(0);
    EXPECT_EQ(Cell(fleet, table, "Fuel Used Average Litres"), "-1");
    EXPECT_EQ(Cell(fleet, table, "Fuel Used Average Imp Gallons"), "-1");
    EXPECT_EQ(Cell(fleet, table, "Fuel Used Total Litres"), "-1");
}

TEST_F(FleetTest, MetricsAverageTimesOverEverySelectedUnit)
{
    AddUnits({{"A", 10, 20, 3}, {"B"}, {"C"}, {"D"}});
    CReportCalculationInfo calculation;
    // Without paths there are no fleet or unit rows, and CreateData counts none, but the metrics
    // row is still made.
    CFleetData data(m_fleet, false, kShift, {}, {}, 1, 2, 3, 4, calculation);
    EXPECT_EQ(data.CreateData(), 0);
    const NReportFrame::STable table = CFleetData::FleetsMetricsTable();
    ASSERT_EQ(table.columns.size(), 50u);
    const CTableEntry& row = *data.Rows(CFleetData::eFleetsMetrics).Rows().at(0);
    EXPECT_EQ(Cell(row, table, "M Standing Time Total"), "10");
    EXPECT_EQ(Cell(row, table, "M Standing Time Average"), "3");  // 10 / 4, halves up
    EXPECT_EQ(Cell(row, table, "M Distance Average Km"), "20");   // per unit with activity
    EXPECT_EQ(Cell(row, table, "M Fuel Used Average Litres"), "3");
    // 3 litres over 20 km, times 100.
    EXPECT_EQ(Cell(row, table, "M Economy Average LitresPer100Km"), "15");
    // Two days less the second before the end.
    EXPECT_EQ(Cell(row, table, "M Analysis Time Span"), "172799");
    // Read by index, as Cell handles numbers only. This one gives the end as the last second of
    // the period, the next as the midnight after it.
    EXPECT_EQ(row.GetDateTimeItem(8).Format("%Y-%m-%d %H:%M:%S"), "2005-03-02 23:59:59");
    EXPECT_EQ(row.GetDateTimeItem(47).Format("%Y-%m-%d %H:%M:%S"), "2005-03-03 00:00:00");
}

}  // namespace

}  // namespace fleet_data_cases
}  // namespace
}  // namespace report_test

// The driver report over a hand-built logon set: two units (one without
// logons), listed drivers with and without logons, an unlisted driver, a
// logon without journeys and a journey that overlaps two logons. Expected
// values are worked out by hand in the comments.
#include <map>
#include <memory>

#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/reports/driver/DriverReport.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;

// Figures for one hand-built journey, filled by position, so the order of the fields matters. The
// long values are seconds and -1 stands for an unknown time, as in the PTO figure of J2.
struct SJourney {
    COleDateTime start, end;
    long moving, idling, wonky;
    double litres, km;
    long cruise, topGear, sweet, pto;
};

// Owns the chunks a driver run would own: units with their logons, the
// listed drivers' chunks, and the journeys.
class CLogonFixture {
public:
    // A logon hangs under its unit and, when listed, under its driver too, so it is destroyed
    // through the unit alone; doing the same through the drivers would free it twice. The journeys
    // go last, with m_journeys, after this body has run.
    ~CLogonFixture()
    {
        for (auto& [id, driver] : drivers) {
            delete driver;
        }
        for (CLogonChunk* unit : units) {
            unit->DestroySubChunks();
            delete unit;
        }
    }

    CLogonChunk& Unit(const std::string& name)
    {
        // The unit chunk carries -1 where a driver or logon chunk carries its PIN.
        units.push_back(new CLogonChunk(At(0), At(0, 0, 3), name, -1));
        return *units.back();
    }
    // A listed driver: flagged, numbered in list order.
    void Driver(int pin, int index)
    {
        // Register a PIN once: a second call would overwrite the pointer that the destructor
        // deletes.
        drivers[pin] = new CLogonChunk(At(0), At(0, 0, 3), "", pin);
        drivers[pin]->SetDriverIndex(index);
        drivers[pin]->SetFlag(true);
    }
    // A logon of the unit, shared with its driver's chunk when listed.
    CLogonChunk& Logon(CLogonChunk& unit, int unitIndex, const COleDateTime& start, const COleDateTime& end, int pin,
                       bool flagged)
    {
        auto* logon = new CLogonChunk(start, end, unit.GetName(), pin);
        logon->SetUnitIndex(unitIndex);
        logon->SetFlag(flagged);
        unit.AddSubChunk(*logon);
        // The driver is looked up at the time of the call, so Driver() has to come before the
        // logons of that PIN. A logon of an unregistered PIN, such as 555, hangs under its unit
        // alone.
        if (drivers.count(pin) > 0) {
            drivers[pin]->AddSubChunk(*logon);
        }
        return *logon;
    }
    CJourneyChunk& Journey(const SJourney& figures)
    {
        // The vector holds pointers, so when it grows the journeys stay where they are. References
        // returned earlier remain good, which SetUp needs when it holds j1 while making j2.
        auto& journey = m_journeys.emplace_back(std::make_unique<CJourneyChunk>(figures.start, figures.end));
        journey->SetFlag(true);
        journey->AddMovingTotal(figures.moving);
        journey->AddIdlingTotal(figures.idling);
        journey->AddWonkyTotal(figures.wonky);
        journey->SetFuelConsumption(figures.litres);
        journey->SetDistance(figures.km);
        journey->SetCruiseControlTime(figures.cruise);
        journey->SetTopGearTime(figures.topGear);
        journey->SetSweetTime(figures.sweet);
        journey->SetPTOTime(figures.pto);
        return *journey;
    }
    // Totals of every logon, then of every driver.
    CLogonChunkSet Finish()
    {
        for (CLogonChunk* unit : units) {
            for (CAnyChunk* logon : unit->GetSubChunks()) {
                // The cast holds because Logon() is what fills the units, and it adds nothing but
                // CLogonChunk objects.
                static_cast<CLogonChunk*>(logon)->RecalculateTotals();
            }
        }
        // The set works on chunks the fixture still owns, so the fixture has to outlive it.
        // Finish() may run again on the same chunks: the summary test writes twice and expects
        // equal rows, so recalculating must start afresh and not add to the previous totals.
        CLogonChunkSet set(units, drivers);
        set.RecalculateDriverTotals();
        return set;
    }

    LogonUnitList units;
    // Keyed by PIN, which gives the order 42, 77, 1234 in which the report numbers its rows. The
    // driver index set in Driver() follows the list instead: 1234 is 1, 77 is 2, 42 is 3.
    LogonDriverMap drivers;

private:
    std::vector<std::unique_ptr<CJourneyChunk>> m_journeys;
};

class DriverReportTest : public ReportFileTest {
protected:
    // Unit U1 (index 1), listed drivers Ann 1234, Bob 77 and an unnamed 42
    // who never logged on, an unlisted 555, and U2 without logons.
    //   L4 1234 06:00-07:00 flagged, no journeys
    //   L1 1234 08:00-12:00 flagged, J1 07:50-09:00 and J2 11:30-12:30
    //   L2   77 12:15-14:00 flagged, J2
    //   L3  555 15:00-16:00 unflagged, unlisted
    void SetUp() override
    {
        ReportFileTest::SetUp();
        m_display.SetDriverInfo({CDriverDetails(1234, "Ann"), CDriverDetails(77, "Bob"), CDriverDetails(42, "")});
        // The drivers are registered before the first logon, so that Logon() finds them and shares
        // the logons with them.
        m_chunks.Driver(1234, 1);
        m_chunks.Driver(77, 2);
        m_chunks.Driver(42, 3);
        CLogonChunk& u1 = m_chunks.Unit("U1");
        m_chunks.Unit("U2");
        CJourneyChunk& j1 = m_chunks.Journey({At(7, 50), At(9), 3000, 600, 1, 10.0, 50.0, 1200, 1800, 2400, 60});
        CJourneyChunk& j2 = m_chunks.Journey({At(11, 30), At(12, 30), 2400, 300, 100, 0.0, 20.0, 0, 600, 900, -1});
        // J2 has zero litres and an unknown PTO time on purpose: under L2 it gives a distance
        // without fuel, and under L1 an unknown value beside the 60 seconds of J1.
        m_chunks.Logon(u1, 1, At(6), At(7), 1234, true);
        CLogonChunk& l1 = m_chunks.Logon(u1, 1, At(8), At(12), 1234, true);
        CLogonChunk& l2 = m_chunks.Logon(u1, 1, At(12, 15), At(14), 77, true);
        m_chunks.Logon(u1, 1, At(15), At(16), 555, false);
        l1.AddSubChunk(j1);
        // The same J2 object goes under both logons, since 11:30-12:30 overlaps L1 (to 12:00) and
        // L2 (from 12:15). Its figures therefore count for Ann and again for Bob.
        l1.AddSubChunk(j2);
        l2.AddSubChunk(j2);
    }

    // Runs the whole path from chunks to file and reads the file back. CreateData() returns the
    // number of detail rows, one per flagged logon: L4, L1 and L2 make the default of 3, and L3 is
    // left out. It has to run before the export, which returns 1 once the file is written.
    SReportFile Write(long expectedDetails = 3)
    {
        CLogonChunkSet set = m_chunks.Finish();
        CDriverData data(set, m_display);
        EXPECT_EQ(data.CreateData(), expectedDetails);
        CDriverReport report(data);
        EXPECT_EQ(report.ExportInAccessFormat(Path("Driver.sqlite")), 1);
        return ReadReportFile(Path("Driver.sqlite"));
    }

    static double Number(const SReportTable& table, const std::string& column, std::size_t row)
    {
        return std::stod(table.Column(column).at(row));
    }

    // Read anew by each Write(), so a test can change the display settings between two runs over
    // the same chunks.
    CReportDisplayInfo m_display;
    CLogonFixture m_chunks;
};

TEST_F(DriverReportTest, DiagnosticsListEveryJourneyOfEveryLogonAndCountLogonsWithoutJourneys)
{
    // The table is copied, not bound by reference, because the file returned by Write() is gone at
    // the end of this statement. Tests that take references keep the SReportFile in a variable
    // first.
    const SReportTable diagnostics = Write().Table("Diagnostics");
    // Drivers in id order: 42 (none), 77 (L2), 1234 (L4 uses up number 2, L1).
    EXPECT_EQ(diagnostics.Column("ID"), (Ids{"1", "2", "3"}));
    EXPECT_EQ(diagnostics.Column("Driver Index"), (Ids{"2", "1", "1"}));
    EXPECT_EQ(diagnostics.Column("Logon ID"), (Ids{"1", "3", "3"}));
    EXPECT_EQ(diagnostics.Column("Chunk Start UTC"),
              (Ids{"2005-03-01 11:30:00", "2005-03-01 07:50:00", "2005-03-01 11:30:00"}));
    // The envelope of L1 and its journeys: 07:50 to 12:30.
    EXPECT_EQ(diagnostics.Column("Snapped Login UTC")[1], "2005-03-01 07:50:00");
    EXPECT_EQ(diagnostics.Column("Snapped Logout UTC")[1], "2005-03-01 12:30:00");
    EXPECT_EQ(diagnostics.Column("Chunk Type")[0], "Journey");
    // J2 lasts 11:30-12:30, 3600 seconds, and J1 07:50-09:00, 4200 seconds. These are the
    // journeys' own lengths, not cut to the logon.
    EXPECT_EQ(diagnostics.Column("Chunk Span"), (Ids{"3600", "4200", "3600"}));
    EXPECT_EQ(diagnostics.Column("Cruise Control Time"), (Ids{"0", "1200", "0"}));
}

TEST_F(DriverReportTest, UnitsRowsAndTheLineForAUnitWithoutLogons)
{
    const SReportTable units = Write().Table("Units");
    ASSERT_EQ(units.rows.size(), 1u);
    EXPECT_EQ(units.Column("Unit Name"), Ids{"U1"});
    EXPECT_EQ(units.Column("Unit Index"), Ids{"1"});
    // Flagged logons L4, L1, L2: 3600 + 14400 + 6300; all four counted.
    EXPECT_EQ(units.Column("Logon Time"), Ids{"24300"});
    EXPECT_EQ(units.Column("Num Logon Sessions"), Ids{"4"});
    EXPECT_EQ(units.Column("Effective Analysis Start"), Ids{"1899-12-30 00:00:00"});
    // U2 leaves one line in the log instead of a row, yet the master table still counts it among
    // its 2 units.
    EXPECT_EQ(LogLinesWith("CDriverData::CreateUnitsArray() SubChunkCollection Empty, Unit=U2"), 1);
}

TEST_F(DriverReportTest, EveryListedDriverHasARow)
{
    const SReportTable drivers = Write().Table("Drivers");
    // Written in id order (42, 77, 1234); the key "Driver Index" orders the
    // table as stored: Ann 1, Bob 2, the unnamed 42 3.
    EXPECT_EQ(drivers.Column("Driver Index"), (Ids{"1", "2", "3"}));
    // ID is the order of writing and the table is read back by Driver Index, so the numbers run
    // backwards: 42 was written first and Ann third.
    EXPECT_EQ(drivers.Column("ID"), (Ids{"3", "2", "1"}));
    EXPECT_EQ(drivers.Column("Driver Name"), (Ids{"Ann", "Bob", "-"}));
    EXPECT_EQ(drivers.Column("Driver PIN"), (Ids{"1234", "77", "42"}));
    // Ann has L4 3600 + L1 14400 seconds and Bob has L2 6300, from login to logout without the
    // journeys' overhang.
    EXPECT_EQ(drivers.Column("Logon Time"), (Ids{"18000", "6300", "0"}));
    // L4 3600 + L1 07:50-12:30; L2 11:30-14:00.
    EXPECT_EQ(drivers.Column("Snapped Logon Time"), (Ids{"20400", "9000", "0"}));
    EXPECT_EQ(drivers.Column("Num Logon Sessions"), (Ids{"2", "1", "0"}));
    EXPECT_EQ(drivers.Column("Driving Time"), (Ids{"5400", "2400", "0"}));
    // 20400 - 101 - 900 - 5400.
    EXPECT_EQ(drivers.Column("Other Time")[0], "13999");
    // A driver who never logged on: an empty chunk's unknown times and fuel.
    EXPECT_EQ(drivers.Column("Cruise Control Time")[2], "-1");
    EXPECT_EQ(Number(drivers, "Cruise Control Percent", 2), -1);
    EXPECT_EQ(Number(drivers, "Fuel Used Litres", 2), -1);
    EXPECT_EQ(Number(drivers, "Economy LitresPer100Km", 2), -1);
    // Cruise and top gear over driving time, sweet spot over driving and
    // idling time.
    EXPECT_NEAR(Number(drivers, "Cruise Control Percent", 0), 1200.0 / 5400 * 100, 1e-9);
    EXPECT_NEAR(Number(drivers, "Top3 Gears Percent", 0), 2400.0 / 5400 * 100, 1e-9);
    EXPECT_NEAR(Number(drivers, "Sweet Spot Percent", 0), 3300.0 / 6300 * 100, 1e-9);
    // J1 gives 60 and J2 is unknown; adding its -1 as a number would give 59. The percentage below
    // stays -1 even though the time is known.
    EXPECT_EQ(drivers.Column("PTO Time")[0], "60");
    EXPECT_EQ(Number(drivers, "PTO Percent", 0), -1);
    EXPECT_EQ(drivers.Column("NoData Time")[0], "-1");
    EXPECT_NEAR(Number(drivers, "Distance Imp Miles", 0), 70 / 1.609269392, 1e-6);
    // Ann's 10 litres come from J1 alone, but the distance is 50 + 20 km, so the economy is about
    // 14.29 litres per 100 km.
    EXPECT_NEAR(Number(drivers, "Economy LitresPer100Km", 0), 10.0 * 100 / 70, 1e-9);
}

TEST_F(DriverReportTest, DetailsRowPerFlaggedLogonWithSnappedTimesAndEconomyRules)
{
    const SReportTable details = Write().Table("DriverDetails");
    // L2 (driver 77), then L4 and L1 (driver 1234).
    EXPECT_EQ(details.Column("Driver Index"), (Ids{"2", "1", "1"}));
    EXPECT_EQ(details.Column("Login"), (Ids{"2005-03-01 12:15:00", "2005-03-01 06:00:00", "2005-03-01 08:00:00"}));
    EXPECT_EQ(details.Column("Snapped Login"),
              (Ids{"2005-03-01 11:30:00", "2005-03-01 06:00:00", "2005-03-01 07:50:00"}));
    EXPECT_EQ(details.Column("Snapped Logout"),
              (Ids{"2005-03-01 14:00:00", "2005-03-01 07:00:00", "2005-03-01 12:30:00"}));
    EXPECT_EQ(details.Column("Shift-Day")[0], "2005-03-01 00:00:00");
    EXPECT_EQ(details.Column("Logon Time"), (Ids{"6300", "3600", "14400"}));
    EXPECT_EQ(details.Column("Snapped Logon Time"), (Ids{"9000", "3600", "16800"}));
    EXPECT_EQ(details.Column("Num Journeys"), (Ids{"1", "0", "2"}));
    // L1: 5400, 900, 10399 and 101 of 16800 seconds, whole and adding to 100.
    EXPECT_EQ(details.Column("Other Time")[2], "10399");
    // The exact shares are 32.14, 5.36, 0.60 and 61.90 percent; rounded they are 32, 5, 1 and 62,
    // which add to 100.
    EXPECT_EQ(Number(details, "Driving Time Percent", 2), 32);
    EXPECT_EQ(Number(details, "Idling Time Percent", 2), 5);
    EXPECT_EQ(Number(details, "Not Allocated EngineOn Time Percent", 2), 1);
    EXPECT_EQ(Number(details, "Other Time Percent", 2), 62);
    // L2 used no fuel over 20 km: no economy.
    EXPECT_EQ(Number(details, "Fuel Used Litres", 0), 0);
    for (const char* economy : {"Economy LitresPer100Km", "Economy Imp MPG", "Economy US MPG"}) {
        EXPECT_EQ(Number(details, economy, 0), -1) << economy;
    }
}

TEST_F(DriverReportTest, MasterTotalsOverActiveDrivers)
{
    const SReportFile file = Write();
    const SReportTable& master = file.Table("Master");
    ASSERT_EQ(master.rows.size(), 1u);
    // Active drivers are those with a logon, Ann and Bob; 42 is selected but has none. The
    // averages below divide by 2, not 3.
    EXPECT_EQ(master.Column("M Num Drivers"), Ids{"2"});
    EXPECT_EQ(master.Column("M Num Selected Drivers"), Ids{"3"});
    // Flagged logons only, so L3 is missing here although the Units table counts 4 sessions.
    EXPECT_EQ(master.Column("M Num Logon Sessions"), Ids{"3"});
    EXPECT_EQ(master.Column("M Logon Time"), Ids{"24300"});
    EXPECT_EQ(master.Column("M Logon Time Avg/Driver"), Ids{"12150"});
    EXPECT_EQ(master.Column("M Snapped Logon Time"), Ids{"29400"});
    // 101 + 100 not allocated: the average is truncated.
    EXPECT_EQ(master.Column("M Not Allocated EngineOn Time"), Ids{"201"});
    EXPECT_EQ(master.Column("M Not Allocated EngineOn Avg/Driver"), Ids{"100"});
    // 29400 - 201 - 1200 - 7800, and half of it truncated.
    EXPECT_EQ(master.Column("M Other Time"), Ids{"20199"});
    EXPECT_EQ(master.Column("M Other Time Avg/Driver"), Ids{"10099"});
    // J2 counts under both logons it overlaps.
    EXPECT_EQ(Number(master, "M Distance Km", 0), 90);
    EXPECT_EQ(Number(master, "M Fuel Used Litres", 0), 10);
    EXPECT_EQ(master.Column("M Number of Units"), Ids{"2"});
    EXPECT_EQ(master.Column("M Show Details"), Ids{"1"});
    EXPECT_EQ(master.Column("M Company"), Ids{"Not Done"});
    EXPECT_EQ(master.Column("M UTC Analysis End"), Ids{"1899-12-30 00:00:00"});
}

TEST_F(DriverReportTest, TheSummaryFormDiffersOnlyInShowDetails)
{
    const SReportFile details = Write();
    m_display.SetDisplayMode(CReportDisplayInfo::eDisplaySummary);
    // This run writes to the same path as the first. The comparison works because the first file's
    // tables are already in memory.
    const SReportFile summary = Write();
    EXPECT_EQ(summary.Table("Master").Column("M Show Details"), Ids{"0"});
    for (const char* table : {"Diagnostics", "Units", "Drivers", "DriverDetails"}) {
        EXPECT_EQ(summary.Table(table).rows, details.Table(table).rows) << table;
    }
}

TEST_F(DriverReportTest, NegativeOtherTimeGivesMinusOneInTheFourPercentages)
{
    // A journey whose driving total exceeds the logon's envelope.
    CLogonFixture chunks;
    // A fixture of its own keeps the logons of SetUp out of this file, so each table checked below
    // has the one row of driver 9.
    chunks.Driver(9, 1);
    CLogonChunk& unit = chunks.Unit("U9");
    CLogonChunk& logon = chunks.Logon(unit, 1, At(9), At(10), 9, true);
    logon.AddSubChunk(chunks.Journey({At(9), At(10), 4000, 0, 0, 1.0, 5.0, 0, 0, 0, 0}));
    CLogonChunkSet set = chunks.Finish();
    CDriverData data(set, m_display);
    EXPECT_EQ(data.CreateData(), 1);
    CDriverReport report(data);
    ASSERT_EQ(report.ExportInAccessFormat(Path("Negative.sqlite")), 1);
    const SReportFile file = ReadReportFile(Path("Negative.sqlite"));
    const SReportTable& details = file.Table("DriverDetails");
    // The logon and its journey span the same hour, so 3600 - 4000 = -400. The time is reported as
    // it is, and the percentages turn to -1, including the driving share that could be worked out.
    EXPECT_EQ(details.Column("Other Time"), Ids{"-400"});
    for (const char* percent : {"Driving Time Percent", "Idling Time Percent", "Not Allocated EngineOn Time Percent",
                                "Other Time Percent"}) {
        EXPECT_EQ(Number(details, percent, 0), -1) << percent;
    }
    const SReportTable& drivers = file.Table("Drivers");
    // The list is not shared with the details above because one column is named differently here,
    // without the word Time after EngineOn.
    for (const char* percent : {"Driving Time Percent", "Idling Time Percent", "Not Allocated EngineOn Percent",
                                "Other Time Percent"}) {
        EXPECT_EQ(Number(drivers, percent, 0), -1) << percent;
    }
}

TEST_F(DriverReportTest, TheFileHasItsKeysAndAnEmptyPathAsksForOne)
{
    const SReportFile file = Write();
    EXPECT_EQ(file.TableNames(), (Ids{"Diagnostics", "Units", "Drivers", "DriverDetails", "Master"}));
    const auto primary = [](const SReportTable& table) {
        Ids keys;
        for (const SReportColumn& column : table.columns) {
            if (column.primaryKey) {
                keys.push_back(column.name);
            }
        }
        return keys;
    };
    EXPECT_EQ(primary(file.Table("Units")), Ids{"Unit Index"});
    EXPECT_EQ(primary(file.Table("Drivers")), Ids{"Driver Index"});
    // No key here: a driver has a row for each flagged logon, so Driver Index repeats, as 2, 1, 1
    // in this data.
    EXPECT_EQ(primary(file.Table("DriverDetails")), Ids{});
    EXPECT_EQ(file.Table("Drivers").columns.size(), 37u);
    EXPECT_EQ(file.Table("DriverDetails").columns.size(), 40u);
    EXPECT_EQ(file.Table("Master").columns.size(), 45u);

    // Cancelled: nothing written, the file there is left alone.
    CLogonChunkSet set = m_chunks.Finish();
    CDriverData data(set, m_display);
    data.CreateData();
    CDriverReport report(data);
    // An empty path makes the export ask through the user services, and 0 means no file was
    // written.
    EXPECT_EQ(report.ExportInAccessFormat(""), 0);
    // The count covers the earlier Write() too, so it also shows that an export with a path asks
    // nothing.
    ASSERT_EQ(m_services.Calls().size(), 1u);
    EXPECT_EQ(m_services.Calls().front().kind, platform::RecordingUserServices::CallKind::SaveFileDialog);
    EXPECT_EQ(m_services.Calls().front().texts.at(1), "Driver.sqlite");
    // The one file is the Driver.sqlite written at the start of the test.
    EXPECT_EQ(ReportFiles(), 1);
}

}  // namespace
}  // namespace report_test

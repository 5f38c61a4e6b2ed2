// The DRUSK report tables: sample columns named from the name map (and
// never repeating a column), the master names as they stand, addresses by
// geo-referencing distance, and no file without samples.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "../fleetlists/FleetListRecords.h"
#include "DruskTestRecords.h"
#include "zentrice/reports/drusk/DruskReport.h"

namespace report_test {
namespace {
namespace drusk_report_cases {

namespace {

using namespace drusk_test;
using Ids = std::vector<std::string>;

// Runs each case through the report and checks the file read back from disk. Each Write builds the
// collections and the report anew and writes to the same DRUSK.sqlite, so a case reads its file
// before the next one is written.
class DruskReportTest : public ReportFileTest {
protected:
    // Writes the report over the records; the export's result.
    long Write(std::vector<MessagePtr> records, bool geoReference = true, double metres = 0.1)
    {
        m_records = CollectionOf(std::move(records));
        m_records->SetVehicleID("BUS1");
        m_events = CollectionOf({});
        m_report = std::make_unique<CDRUSKReport>(*m_records, *m_events, CChunk(At(0), At(0, 0, 2)), m_display);
        m_report->SetOptions(geoReference, metres);
        // The tests take the result as the number of sample rows: two samples of one tenth give 1,
        // no sample gives 0.
        return m_report->ExportInAccessFormat(Path("DRUSK.sqlite"));
    }
    std::vector<std::string> ColumnNames(const SReportTable& table) const
    {
        std::vector<std::string> names;
        for (const SReportColumn& column : table.columns) {
            names.push_back(column.name);
        }
        return names;
    }

    // The report is built over the display info and the two collections, so it is declared after
    // them and destroyed first.
    CReportDisplayInfo m_display;
    fleet_lists::ScopedAddressService m_addresses;
    std::unique_ptr<CMessageCollection> m_records;
    std::unique_ptr<CMessageCollection> m_events;
    std::unique_ptr<CDRUSKReport> m_report;
};

TEST_F(DruskReportTest, SampleColumnsAreNamedFromTheNameMapWithoutRepeats)
{
    struct Case {
        std::map<long, std::string> names;
        Ids expected;
    };
    // In the third case the lower id takes the name CO2, and 3C falls back to its id in hex.
    const Case cases[] = {
        {{{0x01, "NOx"}}, {"NOx", "Sample 3C"}},
        // A mapped name repeating a fixed column or another sample's name.
        {{{0x01, "gear"}, {0x3C, "Speed"}}, {"Sample 01", "Sample 3C"}},
        {{{0x01, "CO2"}, {0x3C, "CO2"}}, {"CO2", "Sample 3C"}},
    };
    for (const Case& c : cases) {
        m_display.SetNameInfo(c.names);
        // Both samples carry counter 1, so they share one row with two sample columns.
        ASSERT_EQ(Write(Records(Emissions(At(10), {Sample(0x01, 1, 5), Sample(0x3C, 1, 6)}))), 1);
        const SReportFile file = ReadReportFile(Path("DRUSK.sqlite"));
        const Ids columns = ColumnNames(file.Table("DRUSK"));
        // 26 fixed columns and one for each of the two sample ids.
        ASSERT_EQ(columns.size(), 28u);
        EXPECT_EQ(Ids(columns.end() - 2, columns.end()), c.expected);
        const SReportTable& master = file.Table("DRUSK Master");
        EXPECT_EQ(master.Column("Num Sample Types"), Ids{"2"});
        EXPECT_EQ(master.Column("Lowest  ArbitrationID"), Ids{"01"});
        EXPECT_EQ(master.Column("Highest ArbitrationID"), Ids{"3C"});
        EXPECT_EQ(master.columns.size(), 40u);
    }
    // An id the map does not hold is written as two upper-case hex digits, with the leading zero.
    EXPECT_EQ(m_report->GetSampleColumnName(0x0A), "Sample 0A");
}

TEST_F(DruskReportTest, NoSampleWritesNoFile)
{
    // A fix and an engine record alone make no row; the export must then neither leave a file nor
    // call the user services.
    EXPECT_EQ(Write(Records(EngineRecord(At(10), 1500), FixRecord(At(10)))), 0);
    EXPECT_EQ(ReportFiles(), 0);
    EXPECT_TRUE(m_services.Calls().empty());
}

TEST_F(DruskReportTest, AddressesFollowTheGeoReferencingDistance)
{
    // Fixes about 300 m apart, one per sample second.
    auto records = [] {
        // Built anew for each case, as Write takes the messages over. Counters 0 and 100 are
        // tenths, so the samples fall at 10:00:00 and 10:00:10, each in the second of a fix.
        return Records(FixRecord(At(10), 52.004, -1.0), FixRecord(COleDateTime(2005, 3, 1, 10, 0, 10), 52.0067, -1.0),
                       Emissions(At(10), {Sample(0x10, 0, 1), Sample(0x10, 100, 2)}));
    };
    struct Case {
        bool geoReference;
        double metres;
        Ids addresses;
    };
    // At 500 m the second fix is too near the first, whose address is used again; at 100 m it gets
    // its own, and 52.0067 shows as 52.01.
    const Case cases[] = {
        {true, 500, {"Addr 52.00,-1.00", "Addr 52.00,-1.00"}},
        {true, 100, {"Addr 52.00,-1.00", "Addr 52.01,-1.00"}},
        {false, 0.1, {"Not Done", "Not Done"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(records(), c.geoReference, c.metres), 2);
        const SReportFile file = ReadReportFile(Path("DRUSK.sqlite"));
        const SReportTable& rows = file.Table("DRUSK");
        EXPECT_EQ(rows.Column("Address"), c.addresses);
        EXPECT_EQ(rows.Column("Fix Offset"), (Ids{"0", "0"}));
    }
}

TEST_F(DruskReportTest, WithoutFixesRowsKeepTheDefaults)
{
    // Geo-referencing is on by default in Write, yet without a fix the address stays at Not Done.
    ASSERT_EQ(Write(Records(Emissions(At(10), {Sample(0x10, 0, 1)}))), 1);
    const SReportFile file = ReadReportFile(Path("DRUSK.sqlite"));
    const SReportTable& rows = file.Table("DRUSK");
    EXPECT_EQ(rows.Column("Fix Offset"), Ids{"-1"});
    EXPECT_EQ(rows.Column("Speed"), Ids{"-1.0"});
    EXPECT_EQ(rows.Column("Heading"), Ids{"-1"});
    EXPECT_EQ(rows.Column("Address"), Ids{"Not Done"});
}

}  // namespace

}  // namespace drusk_report_cases
}  // namespace
}  // namespace report_test

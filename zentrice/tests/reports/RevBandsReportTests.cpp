// The rev-bands report written to a file: band rows, groups by RPM
// identifier with their names and limits, and the summary row.
#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "zentrice/reports/revbands/RevBandsReport.h"

namespace report_test {
namespace {
namespace rev_bands_report_cases {

namespace {

using Rows = std::vector<std::vector<std::string>>;

class RevBandsReportTest : public ReportFileTest {
protected:
    SReportFile Write(std::vector<MessagePtr> records)
    {
        auto messages = CollectionOf(std::move(records));
        messages->SetVehicleID("TRUCK1");
        const CShift shift = WholeDays();
        CRevBandsReport report(*messages, false, kOneDayPeriod, shift);
        EXPECT_EQ(report.ExportInAccessFormat(Path("RevBands.sqlite")), 1);
        return ReadReportFile(Path("RevBands.sqlite"));
    }
};

TEST_F(RevBandsReportTest, BandsAreGroupedByRpmIdentifierWithNamedRanges)
{
    // Two records with the bands 0, 12 and 18 (x 100 RPM): one group per
    // band, its seconds summed and counted twice.
    const SReportFile file = Write(Records(RevBandRecord(At(8), {{12, 20}, {0, 10}, {18, 30}}),
                                    RevBandRecord(At(9), {{0, 1}, {12, 2}, {18, 3}})));
    EXPECT_EQ(file.Table("RevBands").rows, (Rows{{"0", "12", "2005-03-01 08:00:00", "20"},
                                                 {"1", "0", "2005-03-01 08:00:00", "10"},
                                                 {"2", "18", "2005-03-01 08:00:00", "30"},
                                                 {"3", "0", "2005-03-01 09:00:00", "1"},
                                                 {"4", "12", "2005-03-01 09:00:00", "2"},
                                                 {"5", "18", "2005-03-01 09:00:00", "3"}}));
    EXPECT_EQ(file.Table("RevBand Groups").rows, (Rows{{"0", "0", "up to - 1199", "0", "1200", "11", "2"},
                                                       {"1", "12", "1200 - 1799", "1200", "1800", "22", "2"},
                                                       {"2", "18", "1800 - and above", "1800", "9999", "33", "2"}}));
    const SReportTable& metrics = file.Table("RevBand Metrics");
    EXPECT_EQ(metrics.Column("Total Duration"), std::vector<std::string>{"66"});
    EXPECT_EQ(metrics.Column("Total RevBand Counts"), std::vector<std::string>{"6"});
    EXPECT_EQ(metrics.Column("Vehicle ID"), std::vector<std::string>{"TRUCK1"});
    // A period of one whole day ends, as shown, at its last second.
    EXPECT_EQ(metrics.Column("Analysis End"), std::vector<std::string>{"2005-03-01 23:59:59"});
}

TEST_F(RevBandsReportTest, OneGroupFromZeroReachesFromUpToAndAbove)
{
    const SReportFile file = Write(Records(RevBandRecord(At(8), {{0, 5}})));
    EXPECT_EQ(file.Table("RevBand Groups").rows, (Rows{{"0", "0", "up to - and above", "0", "9999", "5", "1"}}));
}

TEST_F(RevBandsReportTest, RecordsWithoutBandsLeaveTheTablesEmpty)
{
    const SReportFile file = Write(Records(RevBandRecord(At(8), {}), GearRecord(At(8), 126, 130, {{126, 1, 1, 0}})));
    for (const char* table : {"RevBands", "RevBand Groups", "RevBand Metrics"}) {
        EXPECT_TRUE(file.Table(table).rows.empty()) << table;
    }
}

}  // namespace

}  // namespace rev_bands_report_cases
}  // namespace
}  // namespace report_test

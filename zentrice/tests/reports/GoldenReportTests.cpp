// Golden tables of the one-unit reports over the seeded fleet: each report
// is run as the report centre runs it (local time, Europe/London, the days
// 25 to 27 March 2006 across the change to summer time) and its file, as
// text, is compared with tests/data/golden/. Some rows are worked out here
// from the records, so that a golden file is checked, not merely kept.
#include <gtest/gtest.h>

#include "../logdb/LogDbTestSupport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/testsupport/ReportFleet.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using ReportRun = CZentrice::E_ReportErrorType (CZentrice::*)(CZentrice::E_DestinationType);

class GoldenReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report_fleet::SeedFleet());
        CReportObjectFactory::Register();
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    // Runs the report of the truck into `name`; its path.
    std::string RunReport(ReportRun run, const std::string& name)
    {
        CZentrice request = CZentrice::UserDialogFormat(report_fleet::kTruck, report_fleet::UserPeriod(),
                                                        report_fleet::WholeDayShift(), true);
        request.SetMeasurementUnitPrefs(1, 2, 3, 4, 5);
        const std::string path = m_store.Root() + name;
        request.SetFileCreationPath(path);
        EXPECT_EQ((request.*run)(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
        EXPECT_TRUE(m_services.Calls().empty());
        return path;
    }

    // The name of the zone shown in the metrics rows depends on today's
    // date; the golden files show "<local zone>".
    static std::vector<SDumpSubstitution> Varying() { return {{CClock::GetTimeZoneString(1), "<local zone>"}}; }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

TEST_F(GoldenReportTest, RealTimeEvents4024)
{
    const std::string path = RunReport(&CZentrice::CreateRealTimeEventsReport, "4024.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4024-real-time-events.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    // Listed: 0x0000, 0x0001, 0x1005, then 0x0004 and 0x1100 of the record
    // holding geofence events, 0x0002, 0x0003, 0x0004, 0x2001, 0x0006; the
    // event at 00:30 local on 28 March lies after the period.
    EXPECT_EQ(file.Table("Events").Column("Event ID"),
              (Ids{"0", "1", "4101", "4", "4352", "2", "3", "4", "8193", "6"}));
    // Cruise control ran 00:40 GMT to 02:40 BST: one hour. The alarm was
    // armed twice and never disarmed (two suspicious); the brake never
    // released (one).
    EXPECT_EQ(file.Table("Event Groups").rows, (Rows{{"0", "0", "1800", "1", "0"},
                                                     {"1", "2", "3600", "1", "0"},
                                                     {"2", "4", "0", "0", "2"},
                                                     {"3", "6", "0", "0", "1"},
                                                     {"4", "4101", "-1", "1", "0"},
                                                     {"5", "4352", "-1", "1", "0"},
                                                     {"6", "8193", "-1", "1", "0"}}));
    EXPECT_EQ(file.Table("Events").rows[6].at(2), "2006-03-26 02:40:00");
}

TEST_F(GoldenReportTest, Gears4025)
{
    const std::string path = RunReport(&CZentrice::CreateGearsReport, "4025.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4025-gears.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    // Top gears 136 and 137: groups Fwd 01 to Fwd 12; 137 (Fwd 12) is
    // summed although the first record's top gear is lower.
    const SReportTable& groups = file.Table("Gear Groups");
    ASSERT_EQ(groups.rows.size(), 12u);
    EXPECT_EQ(groups.rows[0], (Ids{"0", "126", "Fwd 01", "300", "5", "0"}));
    EXPECT_EQ(groups.rows[2], (Ids{"2", "128", "Fwd 03", "400", "3", "0"}));
    EXPECT_EQ(groups.rows[11], (Ids{"11", "137", "Fwd 12", "50", "1", "2"}));
    const SReportTable& metrics = file.Table("Gear Metrics");
    EXPECT_EQ(metrics.Column("Total Duration"), Ids{"950"});
    EXPECT_EQ(metrics.Column("Lowest Gear"), Ids{"120"});
    EXPECT_EQ(metrics.Column("Highest Gear"), Ids{"137"});
    // Entered as 25 to 27 March (local days); the end is shown inclusive.
    EXPECT_EQ(metrics.Column("Analysis Start"), Ids{"2006-03-25 00:00:00"});
    EXPECT_EQ(metrics.Column("Analysis End"), Ids{"2006-03-27 23:59:59"});
    // 25 March 00:00 GMT to 27 March 23:00 UTC: 71 hours.
    EXPECT_EQ(metrics.Column("Analysis Time Span"), Ids{std::to_string(71 * 3600)});
}

TEST_F(GoldenReportTest, RevBands4026)
{
    const std::string path = RunReport(&CZentrice::CreateRevBandsReport, "4026.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4026-rev-bands.txt", Varying()), "");
    EXPECT_EQ(ReadReportFile(path).Table("RevBand Groups").rows,
              (Rows{{"0", "0", "up to - 1199", "0", "1200", "100", "1"},
                    {"1", "12", "1200 - 1799", "1200", "1800", "500", "2"},
                    {"2", "18", "1800 - 2399", "1800", "2400", "150", "2"},
                    {"3", "24", "2400 - and above", "2400", "9999", "20", "1"}}));
}

TEST_F(GoldenReportTest, OldPerformance)
{
    const std::string path = RunReport(&CZentrice::CreateOldPerformanceReport, "performance.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "performance.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& metrics = file.Table("Performance Metrics");
    // Clutch engagements 10 + 20 + 30; the first and last ignition records
    // read 10000 and 10160 km.
    EXPECT_EQ(metrics.Column("TotalClutchEngaged"), Ids{"60"});
    EXPECT_EQ(metrics.Column("Odometer Start Km"), Ids{"10000.0"});
    EXPECT_EQ(metrics.Column("Total Odometer Distance Km"), Ids{"160.0"});
    EXPECT_EQ(metrics.Column("First Ignition Time"), Ids{"2006-03-25 07:00:00"});
    EXPECT_EQ(metrics.Column("Last Ignition Time"), Ids{"2006-03-27 09:00:00"});
    EXPECT_EQ(metrics.Column("Odometer Unit"), Ids{"4"});
}

}  // namespace
}  // namespace report_test

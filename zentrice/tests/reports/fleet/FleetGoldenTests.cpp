// The golden tables of the group report (id 4029) over the seeded fleet,
// run as the report centre runs it (local time, Europe/London, 25 to 27
// March 2006), with a fleet structure around it: the van directly in
// North, the truck and a unit without data in North/East, and a unit of
// "Far North", which must not be taken for North.
#include <gtest/gtest.h>

#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;

class FleetGoldenTest : public ::testing::Test {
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

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

TEST_F(FleetGoldenTest, Group4029)
{
    CZentrice request = CZentrice::UserDialogFormat("North:", report_fleet::UserPeriod(),
                                                    report_fleet::WholeDayShift(), true);
    request.SetMeasurementUnitPrefs(1, 2, 3, 4, 5);
    request.SetSelectedUnitsInfo({"TRUCK01", "VAN01", "GHOST01", "FAR01"});
    request.SetFleetStructureInfo({"/Acme:/Far North:/", "/Acme:/North:/", "/Acme:/North:/East:/"},
                                  {"/Acme:/Far North:/FAR01", "/Acme:/North:/East:/GHOST01",
                                   "/Acme:/North:/East:/TRUCK01", "/Acme:/North:/VAN01"});
    const std::string path = m_store.Root() + "4029.sqlite";
    request.SetFileCreationPath(path);
    ASSERT_EQ(request.CreateGroupReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_TRUE(m_services.Calls().empty());
    EXPECT_EQ(CompareWithGolden(path, "4029-group.txt", {{CClock::GetTimeZoneString(1), "<local zone>"}}), "");

    const SReportFile file = ReadReportFile(path);
    const SReportTable& rows = file.Table("Fleets/Vehicles");
    EXPECT_EQ(rows.Column("Name"), (Ids{"VAN01", "East", "GHOST01", "TRUCK01"}));
    EXPECT_EQ(rows.Column("Level Number"), (Ids{"1", "1", "2", "2"}));
    EXPECT_EQ(rows.Column("Is Fleet"), (Ids{"0", "1", "0", "0"}));
    // East holds the truck's totals; its unit without data counts for no
    // average.
    EXPECT_EQ(rows.rows[1].at(7), rows.rows[3].at(6));  // "Standing Time Total" of East, the truck's standing
    EXPECT_EQ(rows.Column("Standing Time Average")[1], rows.rows[3].at(6));
    EXPECT_EQ(rows.Column("Standing Time")[2], "-1");
    EXPECT_EQ(rows.Column("Standing Time Percent")[2], "-1.0");
    EXPECT_EQ(rows.Column("Standing Time")[1], "-999");
    EXPECT_EQ(rows.Column("Standing Time Total")[0], "-999");
    EXPECT_EQ(rows.Column("Suspicious Time Percent"), (Ids{"-1.0", "-1.0", "-1.0", "-1.0"}));
    const SReportTable& metrics = file.Table("Fleets Metrics");
    EXPECT_EQ(metrics.Column("M Fleet Name"), Ids{"North"});
    EXPECT_EQ(metrics.Column("M Analysis End"), Ids{"2006-03-27 23:59:59"});
    EXPECT_EQ(metrics.Column("M UTC Analysis End"), Ids{"2006-03-27 23:00:00"});
    // Time averages per selected unit (four), with or without data.
    const long standing = std::stol(metrics.Column("M Standing Time Total").at(0));
    EXPECT_EQ(metrics.Column("M Standing Time Average"),
              Ids{std::to_string(static_cast<long>(standing / 4.0 + 0.5))});
}

}  // namespace
}  // namespace report_test

// Golden tables of the driver reports (4035 details, 4036 summary) and the
// position report (4032) over the seeded fleet, run end to end as the
// report centre makes them (local time, Europe/London, 25 to 27 March 2006
// across the change to summer time).
//
// Besides the seeded truck (Ann, PIN 1234, logged on over its journey of 25
// March) and van (no logons), a coach joins the fleet: Ann and Bob (77) log
// on one after the other over one journey on 26 March, and an unlisted
// driver (555) drives on 27 March. The coach logs no fixes. Cy (42) is
// listed and never logs on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "../logdb/LogDbTestSupport.h"
#include "ReportTestSupport.h"
#include "ReportMonth.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;
using ReportRun = CZentrice::E_ReportErrorType (CZentrice::*)(CZentrice::E_DestinationType);

constexpr const char* kCoach = "COACH01";

std::vector<MessagePtr> CoachRecords()
{
    std::vector<MessagePtr> r;
    // 26 March (BST from 01:00 UTC): one journey 09:30-10:30 UTC under
    // Ann's logon and then Bob's.
    r.push_back(LoginRecord(March2006(26, 9), 1234));
    r.push_back(IgnitionRecord(true, March2006(26, 9, 30), 1, 2000));
    r.push_back(LogoutRecord(March2006(26, 10), 1234));
    r.push_back(LoginRecord(March2006(26, 10, 5), 77));
    r.push_back(IgnitionRecord(false, March2006(26, 10, 30), 2, 2040));
    r.push_back(LogoutRecord(March2006(26, 11), 77));
    // 27 March: a driver missing from the list.
    r.push_back(LoginRecord(March2006(27, 12), 555));
    r.push_back(IgnitionRecord(true, March2006(27, 12, 10), 3, 2040));
    r.push_back(IgnitionRecord(false, March2006(27, 12, 50), 4, 2070));
    r.push_back(LogoutRecord(March2006(27, 13), 555));
    return r;
}

// A gazetteer of the tests: the position to two decimals as the address,
// and a postcode per tenth of a degree of latitude, so that nearby fixes
// share a postcode.
void Gazetteer(void*, const double& latitude, const double& longitude, std::string& address, std::string& postcode)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f N %.2f E", latitude, longitude);
    address = text;
    std::snprintf(text, sizeof text, "P%03d", static_cast<int>(std::floor(latitude * 10 + 0.001)) % 1000);
    postcode = text;
}

class DriverPositionGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report_fleet::SeedFleet());
        ASSERT_TRUE(logdb_test::Download(kCoach, CoachRecords()));
        CReportObjectFactory::Register();
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
        platform::SetUserServices(nullptr);
    }

    CZentrice Request(const std::string& path)
    {
        // 25 to 27 March as entered, whole days, no shift, local time.
        const COleDateTime midnight(1899, 12, 30, 0, 0, 0);
        CZentrice request = CZentrice::ReportCentreFormat("Fleet", March2006(25, 0), March2006(27, 0), midnight,
                                                          midnight, midnight, midnight, false, false, true);
        request.SetSelectedUnitsInfo({report_fleet::kTruck, report_fleet::kVan, kCoach});
        request.SetFileCreationPath(path);
        return request;
    }

    std::string RunDriverReport(ReportRun run, const std::string& name)
    {
        const std::string path = m_store.Root() + name;
        CZentrice request = Request(path);
        request.SetDriverInfo({CDriverDetails(1234, "Ann"), CDriverDetails(77, "Bob"), CDriverDetails(42, "Cy")});
        EXPECT_EQ((request.*run)(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
        EXPECT_TRUE(m_services.Calls().empty());
        return path;
    }

    static std::vector<SDumpSubstitution> Varying() { return {{CClock::GetTimeZoneString(1), "<local zone>"}}; }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

TEST_F(DriverPositionGoldenTest, DriverDetails4035)
{
    const std::string path = RunDriverReport(&CZentrice::CreateDriverDetailsReport, "4035.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4035-driver-details.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    // Ann on the truck (25 March) and the coach (26 March), Bob on the
    // coach: one journey under both coach logons. 555 is nobody's.
    const SReportTable& details = file.Table("DriverDetails");
    EXPECT_EQ(details.Column("Login"), (Ids{"2006-03-26 11:05:00", "2006-03-25 06:55:00", "2006-03-26 10:00:00"}));
    EXPECT_EQ(details.Column("Snapped Login")[2], "2006-03-26 10:00:00");
    EXPECT_EQ(details.Column("Snapped Logout")[0], "2006-03-26 12:00:00");
    EXPECT_EQ(details.Column("Num Journeys"), (Ids{"1", "1", "1"}));
    const SReportTable& drivers = file.Table("Drivers");
    EXPECT_EQ(drivers.Column("Driver Name"), (Ids{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(drivers.Column("Num Logon Sessions"), (Ids{"2", "1", "0"}));
    EXPECT_EQ(file.Table("Units").Column("Unit Name"), (Ids{report_fleet::kTruck, kCoach}));
    EXPECT_EQ(file.Table("Units").Column("Unit Index"), (Ids{"1", "3"}));
    const SReportTable& master = file.Table("Master");
    EXPECT_EQ(master.Column("M Num Drivers"), Ids{"2"});
    EXPECT_EQ(master.Column("M Num Selected Drivers"), Ids{"3"});
    EXPECT_EQ(master.Column("M Show Details"), Ids{"1"});
}

TEST_F(DriverPositionGoldenTest, DriverSummary4036)
{
    const std::string path = RunDriverReport(&CZentrice::CreateDriverSummaryReport, "4036.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4036-driver-summary.txt", Varying()), "");
    EXPECT_EQ(ReadReportFile(path).Table("Master").Column("M Show Details"), Ids{"0"});
}

TEST_F(DriverPositionGoldenTest, Position4032)
{
    const std::string path = m_store.Root() + "4032.sqlite";
    CZentrice request = Request(path);
    request.SetHomeLocation(CLocation(51.50, -0.12));
    CReportCalculationInfo calculation;
    calculation.SetPositionReportReductionType(static_cast<CReportCalculationInfo::E_PositionReductionMethod>(2));
    request.SetCalculationInfo(calculation);
    CZentrice::SetAddressAndPostcodeFuncPtr(&Gazetteer, nullptr);
    EXPECT_EQ(request.CreatePositionReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(CompareWithGolden(path, "4032-position.txt", Varying()), "");

    const SReportFile file = ReadReportFile(path);
    const SReportTable& positions = file.Table("Positions");
    // The truck: three fixes of postcode P515 on 25 March fold into the
    // first; 26 March (00:35 GMT, 02:35 BST) and 27 March. The van: two
    // fixes fold on 25 March, none on 26 March (a day row), one on 27
    // March. The coach: a day row for each day.
    EXPECT_EQ(positions.Column("Record Type"),
              (Ids{"0", "0", "0", "0", "0", "1", "0", "1", "1", "1"}));
    EXPECT_EQ(positions.Column("Unit Index"), (Ids{"1", "1", "1", "1", "2", "2", "2", "3", "3", "3"}));
    EXPECT_EQ(positions.Column("Num Compressions")[0], "2");
    EXPECT_EQ(positions.Column("Fix Timestamp")[2], "2006-03-26 02:35:00");
    const SReportTable& units = file.Table("Units");
    EXPECT_EQ(units.Column("Num Envoys"), (Ids{"4", "2", "0"}));
    EXPECT_EQ(units.Column("Num Fixes"), (Ids{"6", "3", "0"}));
    const SReportTable& master = file.Table("Master");
    EXPECT_EQ(master.Column("M Number of Units"), Ids{"3"});
    EXPECT_EQ(master.Column("M Report Title"), Ids{"Fleet"});
    EXPECT_EQ(master.Column("M First Fix Timestamp"), Ids{"2006-03-25 07:05:00"});
    EXPECT_EQ(master.Column("M Last Fix Timestamp"), Ids{"2006-03-27 10:20:00"});
}

}  // namespace
}  // namespace report_test

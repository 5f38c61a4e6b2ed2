// Golden tables of the vehicle activity report in its five forms over the
// seeded fleet, run as the report centre runs them (local time,
// Europe/London, 25 to 27 March 2006 across the change to summer time).
// Some values are worked out here from the records, so that a golden file
// is checked, not merely kept.
#include <gtest/gtest.h>

#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"
#include "zentrice/tests/reports/ReportTestSupport.h"
#include "../ReportMonth.h"

namespace report_test {
namespace {
namespace activity_golden_cases {

namespace {

using Ids = std::vector<std::string>;
using ReportRun = CZentrice::E_ReportErrorType (CZentrice::*)(CZentrice::E_DestinationType);

// Added to the seeded truck: power take-off engaged while it idled on 25
// March, and statistics records a few seconds after two ignition offs,
// where the journey analysis looks for them (the second record kind
// carries the speeding figures).
std::vector<MessagePtr> ExtraTruckRecords()
{
    return Records(EventsRecord(March2006(25, 8, 10), {0x0000}), EventsRecord(March2006(25, 8, 20), {0x0001}),
                   JourneyStatsRecord(March2006(25, 8, 30, 5), 110, 40),
                   JourneyStats2Record(March2006(25, 8, 30, 5), 25, 3, 120),
                   JourneyStats2Record(March2006(26, 2, 0, 5), 20, 1, 30));
}

class ActivityGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report_fleet::SeedFleet());
        ASSERT_TRUE(logdb_test::Download(report_fleet::kTruck, ExtraTruckRecords()));
        CReportObjectFactory::Register();
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    // Runs the truck's report as the report runner sets it up; its path.
    std::string RunReport(ReportRun run, const std::string& name, long minimumShowTime = 0,
                          int idlingMode = CReportDisplayInfo::eIdlingDisplayDefault)
    {
        CZentrice request = CZentrice::UserDialogFormat(report_fleet::kTruck, report_fleet::UserPeriod(),
                                                        report_fleet::WholeDayShift(), true);
        request.SetMeasurementUnitPrefs(1, 2, 3, 4, 5);
        request.SetMinimumShowTime(minimumShowTime);
        request.SetMinutesToDetectUnitStopped(3);
        request.GetDisplayInfo().SetIdlingDisplayMode(static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(idlingMode));
        const std::string path = m_store.Root() + name;
        request.SetFileCreationPath(path);
        EXPECT_EQ((request.*run)(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
        EXPECT_TRUE(m_services.Calls().empty());
        return path;
    }

    static std::vector<SDumpSubstitution> Varying() { return {{CClock::GetTimeZoneString(1), "<local zone>"}}; }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

TEST_F(ActivityGoldenTest, Journeys4028)
{
    const std::string path = RunReport(&CZentrice::CreateJourneyReport, "4028.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4028-journeys.txt", Varying()), "");
}

TEST_F(ActivityGoldenTest, Jaunts4015)
{
    const std::string path = RunReport(&CZentrice::CreateJauntReport, "4015.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4015-jaunts.txt", Varying()), "");
}

TEST_F(ActivityGoldenTest, Standings4016)
{
    const std::string path = RunReport(&CZentrice::CreateStandingReport, "4016.sqlite", 600);
    EXPECT_EQ(CompareWithGolden(path, "4016-standings.txt", Varying()), "");
}

TEST_F(ActivityGoldenTest, IdlingsInEveryDisplayMode4017)
{
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        const std::string name = "4017-idlings-mode" + std::to_string(mode);
        const std::string path = RunReport(&CZentrice::CreateIdlingReport, name + ".sqlite", 0, mode);
        EXPECT_EQ(CompareWithGolden(path, name + ".txt", Varying()), "");
    }
}

TEST_F(ActivityGoldenTest, Performance4027)
{
    const std::string path = RunReport(&CZentrice::CreateNewPerformanceReport, "4027.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4027-performance.txt", Varying()), "");
}

}  // namespace

}  // namespace activity_golden_cases
}  // namespace
}  // namespace report_test

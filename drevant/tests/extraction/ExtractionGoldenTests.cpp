// Golden tables of the in-cab report (4019) and the location report (4030)
// over the seeded fleet, read as the report centre reads them: the local
// days 25 to 27 March 2006 in Europe/London, across the change to summer
// time. Some values are checked from the records as well, so that a golden
// file is checked, not merely kept.
#include <gtest/gtest.h>

#include "drevant/tests/extraction/GoldenFiles.h"
#include "drevant/extraction/incab/InCabReport.h"
#include "drevant/extraction/journeys/Journey.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace {

using report_test::CompareWithGolden;
using extraction_test::kGolden;
using report_test::ReadReportFile;


class ExtractionGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report_fleet::SeedFleet());
        platform::SetUserServices(&m_services);
    }
    void TearDown() override { platform::SetUserServices(nullptr); }

    // The unit's messages of the user's days, as the extraction reads them.
    std::unique_ptr<CMessageCollection> Read(std::uint32_t kinds, const std::string& unit)
    {
        auto collection = std::make_unique<CMessageCollection>(kinds);
        collection->SetTimeBetweenFixes(kSecondsBetweenFixes);
        collection->SetVehicleID(unit);
        const COleDateTime first = report_fleet::UserPeriod().GetStartDateOnly();
        const COleDateTime last = report_fleet::UserPeriod().GetEnd() - COleDateTimeSpan(1, 0, 0, 0);
        collection->SetAnalysisRangeUTC(first, last, 1);
        NOrbelDatabase::AppendMessagesOverLocalPeriod(unit, first, last, *collection);
        return collection;
    }

    static std::vector<report_test::SDumpSubstitution> Varying()
    {
        return {{CClock::GetTimeZoneString(1), "<local zone>"}};
    }

    static constexpr unsigned long kSecondsBetweenFixes = 1;
    logdb_test::ScopedStore m_store;
    report_test::ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
};

TEST_F(ExtractionGoldenTest, InCabReport4019)
{
    auto messages = Read(CMessageCollection::eExtractInCab, report_fleet::kTruck);
    const std::string path = m_store.Root() + "In Cab Report.sqlite";
    CInCabReport report(*messages, path);
    EXPECT_FALSE(ReadReportFile(path).Table("In Cab Messages").rows.empty());
    EXPECT_EQ(CompareWithGolden(path, kGolden + "4019-in-cab.txt", Varying()), "");
}

TEST_F(ExtractionGoldenTest, LocationReport4030)
{
    const CShift noShift(COleDateTime(), COleDateTime(), false, false);
    for (const char* unit : {report_fleet::kTruck, report_fleet::kVan}) {
        SCOPED_TRACE(unit);
        auto messages =
            Read(CMessageCollection::eExtractIgnition | CMessageCollection::eExtractGPSFix, unit);
        CJourney report(*messages, 3, true, false, noShift);
        const std::string path = m_store.Root() + "Location.sqlite";
        EXPECT_GT(report.ExportInAccessFormat(path.c_str()), 0);
        if (std::string(unit) == report_fleet::kTruck) {
            // The first journey, from the records: on 07:00, moving 07:05,
            // stopped 08:00, off 08:30; it idles 90 - 55 minutes, and stands
            // until the next ignition-on at 00:30.
            const auto file = ReadReportFile(path);
            const auto& journey = file.Table("Journey");
            EXPECT_EQ(journey.Column("Driving Time").at(0), "3300");
            EXPECT_EQ(journey.Column("Idling Time").at(0), "2100");
            EXPECT_EQ(journey.Column("Standing Time").at(0), std::to_string(16 * 3600));
        }
        EXPECT_EQ(CompareWithGolden(path, kGolden + "4030-location-" + unit + ".txt", Varying()), "");
    }
}

}  // namespace

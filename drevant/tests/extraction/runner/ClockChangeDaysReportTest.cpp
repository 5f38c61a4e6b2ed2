// Every report kind through StartReport, as the report centre runs it, over
// the days the clocks change in Europe/London (29 March 2026, 23 hours; 25
// October 2026, 25 hours) alone and within a wider period. A unit without
// ignition wiring logs fixes from local midnight on both days. Each report
// must answer over the day alone as it does over the wider period: the same
// viewer, or the same message with the period's dates.
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/reports/ReportTypes.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

#include <regex>

namespace drevant::test::clock_change_days {
namespace {

using namespace zentrice;

constexpr const char* kUnit = "EARLY1";
constexpr int kFixes = 400;
constexpr int kSecondsBetweenFixes = 30;
const Cint64 kPlace(std::int64_t {7002});

COleDateTime Day(int month, int day, int hour = 0) { return COleDateTime(2026, month, day, hour, 0, 0); }

// The unit's fixes from a UTC time, 30 seconds apart, moving at 40 km/h
// near the place the area geofence report watches.
std::vector<MessagePtr> FixesFrom(const COleDateTime& firstUtc)
{
    std::vector<MessagePtr> fixes;
    for (int i = 0; i < kFixes; ++i) {
        fixes.push_back(report_test::FixRecord(firstUtc + COleDateTimeSpan(0, 0, 0, i * kSecondsBetweenFixes),
                                               51.5 + i * 0.0001, -0.1, 40));
    }
    return fixes;
}

class ClockChangeDaysReportTest : public ReportRunnerFixture {
protected:
    ClockChangeDaysReportTest()
    {
        facade.realRuns = true;
        CReportObjectFactory::Register();
        AddUnit(kUnit, "/Fleet:/");
        CUserPlace place;
        place.SetItemId(kPlace);
        place.SetMapLabelText("Yard");
        place.SetLatitude(51.5);
        place.SetLongitude(-0.1);
        place.SetGeofenceRadius(1000);
        document.GetUserPlaceCollection()->AddUserPlace(kPlace, place);
    }
    ~ClockChangeDaysReportTest() override { CZentrice::SetReportObjectFactory(nullptr); }

    // What the user is left with after the report over the days: the last
    // thing the runner showed, its period's dates (dd/mm/yyyy) left out.
    std::string Answer(int id, const COleDateTime& firstDay, const COleDateTime& lastDay)
    {
        static const std::regex kDate(R"(\d\d/\d\d/\d{4})");
        static const std::regex kPeriod("on <date>|between <date> and <date>|from <date> to <date>");
        events.Clear();
        StartArguments arguments;
        arguments.units = {kUnit};
        arguments.firstDay = firstDay;
        arguments.lastDay = lastDay;
        arguments.place = document.GetUserPlaceCollection()->GetUserPlace(kPlace);
        arguments.drivers = {CDriverDetails(1234, "Ann")};
        arguments.calculation.SetGeofenceCalculationMethod(CReportCalculationInfo::eGeofenceFromPositions);
        if (id == eReportLocationToText || id == eReportInCabToText) ui.QueuePath(store.Root() + "export.txt");
        Start(id, arguments);
        const std::vector<std::string> all = events.All();
        return all.empty() ? "nothing" : std::regex_replace(std::regex_replace(all.back(), kDate, "<date>"), kPeriod, "<period>");
    }

    report_test::ScopedReportZone zone {report_fleet::kLondon};
};

TEST_F(ClockChangeDaysReportTest, EveryKindAnswersOverTheDayAloneAsWithinAWiderPeriod)
{
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(3, 29))));       // 00:00 GMT
    ASSERT_TRUE(logdb_test::Download(kUnit, FixesFrom(Day(10, 24, 23))));  // 00:00 BST
    struct Period {
        const char* name;
        COleDateTime day, widerFirst, widerLast;
    };
    const Period periods[] = {
        {"spring", Day(3, 29), Day(3, 28), Day(3, 30)},
        {"autumn", Day(10, 25), Day(10, 24), Day(10, 26)},
    };
    for (int id = kFirstReportType; id <= kLastReportType; ++id) {
        if (!ReportTypeText(id)) continue;
        for (const Period& period : periods) {
            SCOPED_TRACE(*ReportTypeText(id) + " on the " + period.name + " day");
            EXPECT_EQ(Answer(id, period.day, period.day), Answer(id, period.widerFirst, period.widerLast));
        }
    }
}

}  // namespace
}  // namespace drevant::test::clock_change_days

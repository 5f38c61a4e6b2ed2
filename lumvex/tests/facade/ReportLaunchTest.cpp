// Report launch: the offered reports, the drivers list, the report centre
// loop and the launchers.
#include "lumvex/facade/reports/OfferedReports.h"
#include "lumvex/facade/reports/ReportLaunch.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "platform/dispatch/AppMessages.h"

#include <QTemporaryDir>

#include <fstream>

namespace lumvex::testing {
namespace {

using ::testing::ElementsAre;

// The tests follow a report launch from the preference switches to the offered ids, from the
// drivers file to the driver list, and on to the report centre loop. Switching everything off
// first gives a known start, after which a test turns on just the reports it needs. ScriptCentre
// stands in for the dialog and has to be called before a launch; it records each request and plays
// back the endings. An ending of 0 creates a report and opens the centre again, while 1 and -1
// leave the loop.
void DisableAllReports(COrbelPrefs& prefs)
{
    // The pointers lead to the atomics inside prefs itself, so writing through them changes the
    // caller's preferences.
    for (std::atomic<int>* enabled : ReportPreferences(prefs))
        *enabled = 0;
}

TEST(OfferedReports, FollowTheReportPreferencesInTheirFixedOrder)
{
    COrbelPrefs prefs;
    DisableAllReports(prefs);
    EXPECT_TRUE(GetArrayOfAvailableReportStringIds(prefs).empty());

    // One switch can offer more than one report: this one gives both 4035 and 4036.
    prefs.DriverDetailsReport = 1;
    EXPECT_THAT(GetArrayOfAvailableReportStringIds(prefs), ElementsAre(4035, 4036));

    // Speeding is switched on before Location, yet 4015 comes out first, so the order of setting
    // has no effect. The order is not numeric either, since 4029 precedes 4027.
    prefs.SpeedingReport = 1;
    prefs.LocationReport = 1;
    prefs.AreaGeofenceReport = 1;
    prefs.GroupReport = 1;
    prefs.PerformanceDataReport = 1;
    EXPECT_THAT(GetArrayOfAvailableReportStringIds(prefs), ElementsAre(4015, 4029, 4027, 4033, 4035, 4036, 4041));
}

TEST(DriversList, KeepsLinesWithAnIdFrom1To9999AndANameAfterOneBlank)
{
    // Four of the ten lines survive: 12, 9999, 1 and 7. The ids 0, 10000 and -4 are out of range,
    // and "ab", "NoBlankHere" and the empty line have no blank to split at.
    const std::vector<CDriverDetails> drivers = ReadDriversList(
        "12 Alan Smith\r\n"
        "0 Zero Id\n"
        "10000 Too Big\n"
        "ab\n"
        "NoBlankHere\n"
        "\n"
        "9999 Last One\n"
        "1 A\n"
        "-4 Negative\n"
        "7x Trailing Letters");
    ASSERT_EQ(drivers.size(), 4u);
    EXPECT_EQ(drivers[0].GetDriverId(), 12);
    // The first line ends in \r\n, so this also checks that the \r does not stay on the name.
    EXPECT_EQ(drivers[0].GetDriverName(), "Alan Smith");
    EXPECT_EQ(drivers[1].GetDriverId(), 9999);
    EXPECT_EQ(drivers[2].GetDriverName(), "A");
    // "7x" counts as 7: the leading digits make the id, and the letters after them do not reject
    // the line.
    EXPECT_EQ(drivers[3].GetDriverId(), 7);
}

TEST(DriversList, AMissingFileGivesNoDrivers)
{
    std::vector<CDriverDetails> drivers;
    EXPECT_EQ(SetupDriverDetailsArray("/no/such/Drivers.txt", drivers), 0);
    EXPECT_TRUE(drivers.empty());
}

class ReportCentreLaunch : public FacadeTest {
protected:
    ReportCentreLaunch()
    {
        DisableAllReports(prefs);
        prefs.LocationReport = 1;
        prefs.PositionReport = 1;
        backEnd.driversFilename = folder.filePath("Drivers.txt").toStdString();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a launch reads it.
        std::ofstream(backEnd.driversFilename) << "5 Driver Five\n";
    }

    // The report centre ends with the given endings in turn, recording the
    // requests it was opened with.
    void ScriptCentre(std::vector<int> endings)
    {
        // The endings are copied into the closure and turn counts inside it, hence mutable. Once
        // the endings run out the answer is 1, so the loop cannot run on.
        dialogs.reportCentre = [this, endings, turn = std::size_t {0}](const ReportCentreRequest& request,
                                                                       ReportRequest& choice) mutable {
            requests.push_back(request);
            // The choice is filled in for every ending, even 1 and -1, so a missing report shows
            // that the facade goes by the ending and not by the choice.
            choice.reportId = 4015;
            choice.units = {"van 01"};
            return turn < endings.size() ? endings[turn++] : 1;
        };
    }

    QTemporaryDir folder;
    std::vector<ReportCentreRequest> requests;
};

TEST_F(ReportCentreLaunch, NoEnabledReportShowsTheWarningAndOpensNothing)
{
    prefs.LocationReport = 0;
    prefs.PositionReport = 0;
    Facade().DisplayReportCentreDialog("", 0, 0);
    EXPECT_THAT(BoxTexts(), ElementsAre(kNoReportsText));
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(ReportCentreLaunch, ReopensAfterEachCreateAndEndsOnCancel)
{
    prefs.UseLocalTimeZoneForExtraction = 1;
    prefs.SecondsBetweenFixExtract = 120;
    // Three openings but two reports: each 0 creates one and reopens the centre, and the final 1
    // only ends the loop.
    ScriptCentre({0, 0, 1});
    Facade().DisplayReportCentreDialog("Fleet/North", 4032, 0);

    ASSERT_EQ(requests.size(), 3u);
    // Every reopening must get the full request again: offered ids, fleet path, kind and the
    // driver read from the file.
    for (const ReportCentreRequest& request : requests) {
        EXPECT_THAT(request.offeredIds, ElementsAre(4015, 4032));
        EXPECT_EQ(request.fleetPath, "Fleet/North");
        EXPECT_EQ(request.kind, 4032);
        ASSERT_EQ(request.drivers.size(), 1u);
        EXPECT_EQ(request.drivers[0].GetDriverId(), 5);
    }
    ASSERT_EQ(backEnd.reports.size(), 2u);
    EXPECT_EQ(backEnd.reports[0].reportId, 4015);
    EXPECT_TRUE(backEnd.reports[0].useLocalTime);
    EXPECT_EQ(backEnd.reports[0].calculation.GetSecondsBetweenFixes(), 120);
}

TEST_F(ReportCentreLaunch, ACentreThatCannotRunEndsTheLoop)
{
    ScriptCentre({-1});
    Facade().DisplayReportCentreDialog("", 0, 0);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(backEnd.reports.empty());
}

TEST_F(ReportCentreLaunch, LaunchersOpenTheCentreOnTheirKinds)
{
    document.AddUnit("Fleet/North/van 01");
    // One ending for each of the four launches below, so each opens the centre exactly once.
    ScriptCentre({1, 1, 1, 1});
    const std::vector<std::string> names {"Fleet/North", "ignored"};
    Facade().OnLaunchUnknownReport(platform::MakeMessage<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS>(names));
    Facade().OnLaunchFleetReport(platform::MakeMessage<platform::WM_APP_LAUNCH_FLEET_REPORT>(names));
    Facade().OnLaunchPositionReport(platform::MakeMessage<platform::WM_APP_LAUNCH_POSITION_REPORT>(names));
    // The label is not used as a path: this launch starts at the top fleet, whereas the other
    // three use the first name of their list.
    Facade().OnLaunchAreaGeofenceReport(platform::MakeMessage<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(
        AreaGeofenceReportRequest {"whatever the label says", std::make_shared<const CUserPlace>()}));

    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].kind, kReportKindLastUnitReport);
    EXPECT_EQ(requests[1].kind, kGroupReport);
    EXPECT_EQ(requests[2].kind, kPositionReport);
    EXPECT_EQ(requests[3].kind, kAreaGeofenceReport);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(requests[i].fleetPath, "Fleet/North");
    EXPECT_EQ(requests[3].fleetPath, document.units.GetTopFleetName());
}

TEST_F(ReportCentreLaunch, TheViewerMessageAnswersTheViewersResult)
{
    // Only type 4015 gives 7, so the answer proves that both the type and the result are passed
    // through.
    dialogs.reportViewer = [](int type) { return type == 4015 ? 7 : 0; };
    EXPECT_EQ(Facade().OnShowReportDialog(platform::MakeMessage<platform::WM_APP_SHOW_REPORT_DIALOG>(4015)), 7);
}

}  // namespace
}  // namespace lumvex::testing

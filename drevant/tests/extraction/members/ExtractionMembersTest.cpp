// The extraction members as the report runner calls them: what each asks
// of the main frame, the request it runs with its settings, and what it
// tells the user for each result.
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/reports/ReportTypes.h"

#include <fstream>

namespace drevant::test::extraction_members {
namespace {

using namespace zentrice;

// The preferences the members read, set for the test and put back.
class ScopedReportPrefs {
public:
    // The old values are already held by the private members, whose initialisers run before this
    // body, so overwriting the globals here loses nothing. A further preference needs three edits:
    // a saving member, a value here and a line in the destructor. The four unit settings get the
    // different values 1 to 4, so a request that mixes two of them up shows in the assertions.
    ScopedReportPrefs()
    {
        OrbelPrefs.SecondsBetweenFixExtract = 15;
        OrbelPrefs.MinutesToDetectVehicleStopped = 4;
        OrbelPrefs.DistanceUnits = 1;
        OrbelPrefs.FluidUnits = 2;
        OrbelPrefs.EconomyUnits = 3;
        OrbelPrefs.OdometerUnits = 4;
        // Differs from the 92 that the tests expect of reports that do not pass the user's unit
        // on, so the two cases can be told apart.
        OrbelPrefs.TemperatureUnits = 93;
        // In minutes. The vehicle report test expects it as 300 seconds for the standing report,
        // and the idle value below as 120 seconds for the idling report.
        OrbelPrefs.MinimumStandTimeForStandReport = 5;
        OrbelPrefs.MinimumIdleTimeForIdleReport = 2;
    }
    // Runs also when a failed ASSERT leaves a test early, so the global preferences do not leak
    // into the next test in the same process.
    ~ScopedReportPrefs()
    {
        OrbelPrefs.SecondsBetweenFixExtract = m_seconds;
        OrbelPrefs.MinutesToDetectVehicleStopped = m_minutes;
        OrbelPrefs.DistanceUnits = m_distance;
        OrbelPrefs.FluidUnits = m_fluid;
        OrbelPrefs.EconomyUnits = m_economy;
        OrbelPrefs.OdometerUnits = m_odometer;
        OrbelPrefs.TemperatureUnits = m_temperature;
        OrbelPrefs.MinimumStandTimeForStandReport = m_stand;
        OrbelPrefs.MinimumIdleTimeForIdleReport = m_idle;
    }

private:
    // These initialisers do the saving. They must stay initialisers: an assignment placed after
    // the constructor's own settings would save the test values and put those back at the end.
    short m_seconds = OrbelPrefs.SecondsBetweenFixExtract;
    short m_minutes = OrbelPrefs.MinutesToDetectVehicleStopped;
    int m_distance = OrbelPrefs.DistanceUnits, m_fluid = OrbelPrefs.FluidUnits, m_economy = OrbelPrefs.EconomyUnits;
    int m_odometer = OrbelPrefs.OdometerUnits, m_temperature = OrbelPrefs.TemperatureUnits;
    short m_stand = OrbelPrefs.MinimumStandTimeForStandReport, m_idle = OrbelPrefs.MinimumIdleTimeForIdleReport;
};

// Gives each test a small fleet, one place, a home location and known preferences. A test changes
// the arguments it cares about, calls Start with a report type, then looks at the request the
// facade recorded and at the ordered event texts.
class ExtractionMembersTest : public ReportRunnerFixture {
protected:
    // The base fixture is complete at this point, so the document can be filled. Both units share
    // one directory, which is why a selection of the two still has the single subject name
    // "Trucks". Only TRAILER1 is added with the extra true, and it is the one that gets flag 1 in
    // the trailer test.
    ExtractionMembersTest()
    {
        AddUnit("TRUCK01", "/Fleet:/Trucks:/");
        AddUnit("TRAILER1", "/Fleet:/Trucks:/", true);
        CUserPlace depot;
        depot.SetItemId(Cint64(std::int64_t {42}));
        depot.SetMapLabelText("Depot");
        document.GetUserPlaceCollection()->AddUserPlace(Cint64(std::int64_t {42}), depot);
        // Fetched back from the collection because the local depot object ends with this
        // constructor, and a pointer to it would dangle while the tests run.
        m_place = document.GetUserPlaceCollection()->GetUserPlace(Cint64(std::int64_t {42}));
        document.SetHomeLocation(51.5, -0.25);
        arguments.place = m_place;
    }

    // Expects that exactly one run was recorded since the list was last cleared. A test that
    // starts several reports must clear facade.runs before each one it inspects, or the count
    // fails and the first, older run is returned. The reference points into that list, so do not
    // keep it across a clear or a further Start.
    const RecordedRun& OnlyRun() const
    {
        EXPECT_EQ(facade.runs.size(), 1u);
        return facade.runs.front();
    }
    std::string Database(const std::string& name) const { return store.Root() + "Crystal Reports/" + name; }

    // Built after the base fixture and before the constructor body, and destroyed before the base,
    // so the test values hold for as long as the test body runs.
    ScopedReportPrefs prefs;
    StartArguments arguments;
    const CUserPlace* m_place = nullptr;
};

// Per framework member: its progress caption, database, viewer kind, cancel
// caption and the no-messages box over the default days (25 to 27 March:
// a chunk-based member shows the period chunk, to 28 March).
struct FrameworkCase {
    int id;
    const char* progress;
    // The bare file name. Database() puts the store's report folder in front of it before the
    // comparison with the request's path.
    const char* database;
    // The number that ends the viewer event, so 7 is expected as "viewer 7".
    int viewKind;
    const char* cancelBox;
    // Expected for two results, eNoData and eNothingToReport; these members do not tell them apart
    // to the user.
    const char* noMessagesBox;
};
// The box texts are compared whole, so small differences between rows count, such as "for unit,
// TRUCK01" against "for unit TRUCK01". Seven rows end on 28 March and six on 27 March. The two
// driver rows share caption, database and boxes and differ only in viewer kind, 23 and 24; the two
// refrigeration rows do the same with 25 and 26.
const FrameworkCase kFrameworkCases[] = {
    {eReportRealTimeEvents, "Creating Real Time Event Report", "Real Time Events.sqlite", 7,
     "box Real Time Events Report: User cancelled report generation",
     "box Error: No Real Time Event messages in log database for unit, TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportSpeeding, "Creating Speeding Report", "Speeding.sqlite", 8,
     "box Speeding Report: User cancelled report generation",
     "box Error: No Speeding messages in log database for group/unit, TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportUnitGeofence, "Creating Unit Geofence Report", "UnitGeofence.sqlite", 9,
     "box Unit Geofence Report: User cancelled report generation",
     "box Error: No Geofence messages in log database for unit, TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportAreaGeofence, "Creating Area Geofence Report", "AreaGeofence.sqlite", 10,
     "box Area Geofence Report: User cancelled report generation",
     "box Error: No geofence messages in log database for geofence Depot, between 25/03/2006 and 28/03/2006"},
    {eReportGears, "Creating Gears Report", "Gears.sqlite", 11, "box Gears Report: User cancelled report generation",
     "box Error: No gear messages in log database for unit TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportRevBands, "Creating RevBands Report", "RevBands.sqlite", 12,
     "box RevBands Report: User cancelled report generation",
     "box Error: No RevBand messages in log database for unit TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportDrusk, "Creating DRUSK Report", "DRUSK.sqlite", 20, "box DRUSK Report: User cancelled report generation",
     "box Error: No DRUSK messages in log database for unit TRUCK01, between 25/03/2006 and 27/03/2006"},
    {eReportPosition, "Creating Position Report", "Position.sqlite", 21,
     "box Position Report: User cancelled report generation",
     "box Error: No position messages in log database for group/unit TRUCK01, between 25/03/2006 and 28/03/2006"},
    {eReportTrailers, "Creating Trailer Report", "Trailer.sqlite", 22,
     "box Trailer Report: User cancelled report generation",
     "box Error: No tag messages in log database for selected units, between 25/03/2006 and 27/03/2006"},
    {eReportDriverDetails, "Creating Driver Report", "Drivers.sqlite", 23,
     "box Driver Report: User cancelled report generation",
     "box Error: No driver messages in log database for selected drivers, between 25/03/2006 and 27/03/2006"},
    {eReportDriverSummary, "Creating Driver Report", "Drivers.sqlite", 24,
     "box Driver Report: User cancelled report generation",
     "box Error: No driver messages in log database for selected drivers, between 25/03/2006 and 27/03/2006"},
    {eReportRefrigerationDetails, "Creating Refrigeration Report", "Refrigeration.sqlite", 25,
     "box Refrigeration Report: User cancelled report generation",
     "box Error: No refrigeration messages in log database for selected units, between 25/03/2006 and 27/03/2006"},
    {eReportRefrigerationSummary, "Creating Refrigeration Report", "Refrigeration.sqlite", 26,
     "box Refrigeration Report: User cancelled report generation",
     "box Error: No refrigeration messages in log database for selected units, between 25/03/2006 and 27/03/2006"},
};

// Crosses the 13 table rows with four results, which makes 52 runs. The opening events must be the
// same whatever the result; only the last event depends on it.
TEST_F(ExtractionMembersTest, FrameworkMembersRunTheirRequestAndAnswerEachResult)
{
    for (const FrameworkCase& c : kFrameworkCases) {
        SCOPED_TRACE(c.id);
        struct Outcome {
            CZentrice::E_ReportErrorType result;
            std::string last;
        };
        // A written report ends with the viewer and no box after it, a cancelled one with its own
        // box, and the last two with the same no-messages text.
        for (const Outcome& o : {Outcome {CZentrice::eReportWritten, "viewer " + std::to_string(c.viewKind)},
                                 Outcome {CZentrice::eCancelled, c.cancelBox},
                                 Outcome {CZentrice::eNoData, c.noMessagesBox},
                                 Outcome {CZentrice::eNothingToReport, c.noMessagesBox}}) {
            // Events and runs pile up in the fixture, so both are emptied for each combination.
            // Otherwise the first four events would be those of an earlier run and OnlyRun would
            // count more than one.
            events.Clear();
            facade.runs.clear();
            facade.result = o.result;
            Start(c.id, arguments);
            const std::vector<std::string> all = events.All();
            // Must be fatal, because the range built below reads four elements from the front and
            // back() needs at least one.
            ASSERT_GE(all.size(), 7u);
            EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
                      (std::vector<std::string> {std::string("progress ") + c.progress, "cursor on", "handler",
                                                 std::string("run ") + c.progress}));
            EXPECT_EQ(all.back(), o.last);
            // The progress window has to go exactly once for each of the four results, cancelling
            // included.
            EXPECT_EQ(events.Starting("progress removed").size(), 1u);
            EXPECT_EQ(OnlyRun().request.GetFileCreationPath(), Database(c.database));
        }
    }
}

// With first and last day both 25 March, the trailer report says "on 25/03/2006", while the gears
// report still says "between", since its chunk runs to 26 March. Events are not cleared between
// the two starts, so the boxes are compared together and in order.
TEST_F(ExtractionMembersTest, MessagesSayOnForOneDayAndBetweenForSeveral)
{
    facade.result = CZentrice::eNoData;
    arguments.lastDay = arguments.firstDay;
    Start(eReportTrailers, arguments);  // shows the days as chosen
    Start(eReportGears, arguments);     // shows the period chunk, a day longer
    EXPECT_EQ(events.Starting("box "),
              (std::vector<std::string> {
                  "box Error: No tag messages in log database for selected units, on 25/03/2006",
                  "box Error: No gear messages in log database for unit TRUCK01, between 25/03/2006 and 26/03/2006"}));
}

// Two units of the same group are selected, so the subject is the group's name and not a unit's.
TEST_F(ExtractionMembersTest, SpeedingAndPositionCarryUnitsHomeUnitsOfMeasureAndCalculation)
{
    arguments.units = {"TRUCK01", "TRAILER1"};
    // Set apart from the preference value 15, so the 30 expected below can only have come from the
    // arguments.
    arguments.calculation.SetSecondsBetweenFixes(30);
    for (int id : {eReportSpeeding, eReportPosition}) {
        SCOPED_TRACE(id);
        facade.runs.clear();
        Start(id, arguments);
        const CZentrice& request = OnlyRun().request;
        EXPECT_EQ(request.GetSubjectName(), "Trucks");
        EXPECT_EQ(request.GetSelectedUnits(), arguments.units);
        EXPECT_DOUBLE_EQ(request.GetHomeLocation().GetLat(), 51.5);
        EXPECT_DOUBLE_EQ(request.GetHomeLocation().GetLong(), -0.25);
        EXPECT_EQ(request.GetDistanceUnits(), 1);
        EXPECT_EQ(request.GetOdometerUnits(), 4);
        // The preference holds 93, yet these two reports are expected to carry 92.
        EXPECT_EQ(request.GetDisplayInfo().GetTemperatureUnits(), 92);
        EXPECT_EQ(request.GetCalculationInfo().GetSecondsBetweenFixes(), 30);
    }
}

// Takes one refrigeration, one driver and the group report as samples. The preference is 93
// throughout, so a 92 shows that the user's choice was not passed on.
TEST_F(ExtractionMembersTest, OnlyRefrigerationPassesTheUsersTemperatureUnit)
{
    for (int id : {eReportRefrigerationDetails, eReportDriverDetails, eReportGroup}) {
        facade.runs.clear();
        Start(id, arguments);
        EXPECT_EQ(OnlyRun().request.GetDisplayInfo().GetTemperatureUnits(),
                  id == eReportRefrigerationDetails ? 93 : 92)
            << id;
    }
}

// The units are listed in another order than the fixture added them, with one the document does
// not know. The flags must line up with that list by position: TRAILER1 gives 1, TRUCK01 gives 0
// and GONE gives 0 without shortening the list.
TEST_F(ExtractionMembersTest, TrailerFlagsFollowTheUnitListWithZeroForUnknownUnits)
{
    arguments.units = {"TRAILER1", "TRUCK01", "GONE"};
    Start(eReportTrailers, arguments);
    EXPECT_EQ(OnlyRun().request.GetUnitsItemData(), (std::vector<unsigned int> {1, 0, 0}));
    EXPECT_EQ(OnlyRun().request.GetSecondsBetweenFixExtract(), 15u);
}

// A shift from 08:00 to 17:00 is asked for, but the request must hold a whole day, 00:00 to 23:59.
// The subject is the label of the place, not the selected unit.
TEST_F(ExtractionMembersTest, AreaGeofenceIgnoresTheShiftAndNamesThePlace)
{
    arguments.useShift = true;
    // 30 December 1899 is day zero of an OLE date, so these values carry a time of day only.
    arguments.shiftStart = COleDateTime(1899, 12, 30, 8, 0, 0);
    arguments.shiftEnd = COleDateTime(1899, 12, 30, 17, 0, 0);
    Start(eReportAreaGeofence, arguments);
    const CZentrice& request = OnlyRun().request;
    EXPECT_EQ(request.GetSubjectName(), "Depot");
    EXPECT_EQ(request.GetUserShift().GetStart(), COleDateTime(2002, 1, 17, 0, 0, 0));
    EXPECT_EQ(request.GetUserShift().GetEnd(), COleDateTime(2002, 1, 17, 23, 59, 0));
    EXPECT_DOUBLE_EQ(request.GetHomeLocation().GetLat(), 51.5);
    // The cursor is cleared once more after the progress window went.
    EXPECT_EQ(events.Starting("cursor off").size(), 2u);

    // Needed for the check below, which would otherwise still see the run of the first half.
    facade.runs.clear();
    arguments.place = nullptr;  // no place chosen: nothing runs
    Start(eReportAreaGeofence, arguments);
    EXPECT_TRUE(facade.runs.empty());
}

// The drivers come from the arguments and both must reach the request. The viewer kind 24
// separates this report from the details report, which shares its database.
TEST_F(ExtractionMembersTest, DriverReportsRunTheFormTheTypeNamesWithTheDrivers)
{
    arguments.drivers = {CDriverDetails(7, "Ann"), CDriverDetails(9, "Bob")};
    Start(eReportDriverSummary, arguments);
    const CZentrice& request = OnlyRun().request;
    ASSERT_EQ(request.GetDriverInfo().size(), 2u);
    EXPECT_EQ(request.GetMinutesToDetectUnitStopped(), 4);
    EXPECT_EQ(events.Starting("viewer "), std::vector<std::string> {"viewer 24"});
}

TEST_F(ExtractionMembersTest, DruskPassesTheNamesOfItsFile)
{
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Start reads it. The first word of the line is read as a hexadecimal number: "1A2" is
    // found under 0x1A2, which is 418, and the rest of the line is its name.
    std::ofstream(store.Root() + "DRUSK.txt") << "1A2 NOx sensor\n";
    Start(eReportDrusk, arguments);
    EXPECT_EQ(OnlyRun().request.GetDisplayInfo().GetName(0x1A2), "NOx sensor");
    EXPECT_EQ(OnlyRun().request.GetSubjectName(), "TRUCK01");
}

// This report words its results differently from the framework members. Cancelling gets no box of
// its own here but falls under the unknown error, which shows the number of the result: 6 for
// eCancelled and 2 for eNothingToReport.
TEST_F(ExtractionMembersTest, GroupReportHasItsOwnThreeTextsAndTheFleetStructure)
{
    struct Case {
        CZentrice::E_ReportErrorType result;
        std::string last;
    };
    const Case cases[] = {
        {CZentrice::eReportWritten, "viewer 15"},
        {CZentrice::eNoData, "box Error: Sorry, no units have data for this period!"},
        {CZentrice::eInternalError, "box Error: Sorry, internal Error!"},
        {CZentrice::eCancelled, "box Error: Sorry, unknown Error (6)"},
        {CZentrice::eNothingToReport, "box Error: Sorry, unknown Error (2)"},
    };
    for (const Case& c : cases) {
        events.Clear();
        facade.runs.clear();
        facade.result = c.result;
        Start(eReportGroup, arguments);
        EXPECT_EQ(events.All().front(), "progress Creating Group Report");
        EXPECT_EQ(events.All().back(), c.last);
        // Keeps the trailing colon of the directory level, unlike the "Trucks" that the speeding
        // and position reports give for the same group.
        EXPECT_EQ(OnlyRun().request.GetSubjectName(), "Trucks:");
        // The fleet structure as the document's units give it.
        std::vector<std::string> directories;
        std::vector<std::string> aliases;
        document.GetVehicleCollection()->ExtractFleetDirectories(directories);
        document.GetVehicleCollection()->ExtractFleetAliases(aliases);
        // Guards the comparison below, which would also pass if both lists were empty.
        EXPECT_FALSE(directories.empty());
        EXPECT_EQ(OnlyRun().request.GetFleetDirectories(), directories);
        EXPECT_EQ(OnlyRun().request.GetFleetAliases(), aliases);
        EXPECT_EQ(OnlyRun().request.GetFileCreationPath(), Database("Fleet.sqlite"));
    }
}

// The first half checks that five report types build the same kind of request and differ in
// database, viewer kind and minimum time. The second half runs one of them through the results
// that open no viewer.
TEST_F(ExtractionMembersTest, VehicleReportsShareOneRequestFormAndTheFiveFlagBoxes)
{
    struct Member {
        int id;
        const char* database;
        int viewKind;
        // In seconds, while the preferences are in minutes: 5 minutes standing gives 300 and 2
        // minutes idling gives 120. The other three reports use 0, so no minimum.
        long minimumShow;
    };
    const Member members[] = {
        {eReportLocation, "Jaunt.sqlite", 19, 0},          {eReportStandingTime, "Standing.sqlite", 17, 300},
        {eReportIdlingTime, "Idling.sqlite", 18, 120},     {eReportPerformanceData, "Performance.sqlite", 14, 0},
        {eReportOperational, "Journey.sqlite", 16, 0},
    };
    // Chosen to differ from 3, the mode expected of the other four reports. Only the idling report
    // takes the mode from the arguments.
    arguments.idling = static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(1);
    for (const Member& m : members) {
        SCOPED_TRACE(m.id);
        facade.runs.clear();
        events.Clear();
        Start(m.id, arguments);
        const CZentrice& request = OnlyRun().request;
        EXPECT_EQ(request.GetFileCreationPath(), Database(m.database));
        EXPECT_EQ(request.GetDisplayInfo().GetMinimumShowTime(), m.minimumShow);
        EXPECT_EQ(request.GetDisplayInfo().GetIdlingDisplayMode(), m.id == eReportIdlingTime ? 1 : 3);
        EXPECT_EQ(request.GetMinutesToDetectUnitStopped(), 4);
        // Compares the whole event list, so an extra or reordered event fails. The progress window
        // and the cursor are dealt with before the viewer opens.
        EXPECT_EQ(events.All(), (std::vector<std::string> {"progress Creating Vehicle Report", "cursor on",
                                                           "handler", "run Creating Vehicle Report",
                                                           "progress removed", "cursor off",
                                                           "viewer " + std::to_string(m.viewKind)}));
    }

    struct Result {
        CZentrice::E_ReportErrorType result;
        const char* box;  // null: nothing shown
    };
    const Result results[] = {
        {CZentrice::eNoData, "box Error: Sorry, there is not data logged for the vehicle for this period"},
        {CZentrice::eNoIgnitionData,
         "box Error: Sorry, there are no ignition messages logged for the vehicle for this period"},
        {CZentrice::eReportNotWritten, "box Error: Sorry, the vehicle has no valid data for this period!"},
        {CZentrice::eCancelled, "box Vehicle Report: User cancelled report generation"},
        {CZentrice::eInternalError, "box Error: Sorry, there is an internal error, Report cannot be created!"},
        {CZentrice::eNothingToReport, nullptr},
        {CZentrice::eNoUnitsSelected, nullptr},
    };
    // Runs are not cleared here because only the events are looked at.
    for (const Result& r : results) {
        events.Clear();
        facade.result = r.result;
        Start(eReportLocation, arguments);
        // A null box means an empty list is expected, so the last two results must pass without
        // telling the user anything.
        EXPECT_EQ(events.Starting("box "),
                  r.box != nullptr ? std::vector<std::string> {r.box} : std::vector<std::string> {})
            << r.result;
        EXPECT_TRUE(events.Starting("viewer").empty());
    }
}

}  // namespace
}  // namespace drevant::test::extraction_members

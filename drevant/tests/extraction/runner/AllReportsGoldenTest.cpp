// Every report id through StartReport, as the report centre runs it, over
// the seeded fleet (local days 25 to 27 March 2006 in Europe/London, across
// the change to summer time): each writes its file and shows its report
// kind, and the file is compared with its golden dump. The ids without a
// report of their own here give only the runner's log line.
#include "drevant/tests/extraction/GoldenFiles.h"
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/reports/ReportTypes.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace drevant::test::all_reports_golden {
namespace {

using namespace zentrice;
using extraction_test::FileText;
using extraction_test::kGolden;
namespace fs = std::filesystem;

// The same id serves as the place's own item id, as its key in the document's collection and as
// the key for the lookup before each run, so the three have to agree.
const Cint64 kDepot(std::int64_t {7001});
// A golden name with this prefix is one of zentrice/tests/data/golden.
constexpr const char* kReportIssueGolden = "zentrice:";

// Compares a text export with its golden file (or writes it with
// KOVRA_UPDATE_GOLDEN), the moment of the export shown as "<now>"; empty
// when equal.
std::string CompareTextWithGolden(const std::string& path, const std::string& golden)
{
    // The match runs from the date to the next full stop, so wording between the time and that
    // stop goes too: "Exported on 27/03/2006 at 10:11:12 GMT." becomes "Exported on <now>." Being
    // static, the expression is compiled once.
    static const std::regex kExportMoment(R"(Exported on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d [^.]*\.)");
    const std::string text = std::regex_replace(FileText(path), kExportMoment, "Exported on <now>.");
    // Having the variable set is enough, whatever its value. The golden is then overwritten with
    // the text after substitution and the comparison counts as equal, so a run with it set proves
    // nothing about the export.
    if (std::getenv("KOVRA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << text;
        return {};
    }
    // A missing golden gets its own message, so it can be told from one whose text has changed.
    if (!fs::exists(golden)) return "no golden file " + golden;
    // The substitution was made in the export alone, so the golden itself must hold the literal
    // "<now>".
    return text == FileText(golden) ? std::string() : "differs from " + golden;
}

// The fixture puts fixed preferences, two units and one place under the runner before the test
// body starts. OrbelPrefs outlives the fixture, so the values it held are kept in members and put
// back by the destructor; a preference newly set in the constructor needs the same pair of lines.
class AllReportsGoldenTest : public ReportRunnerFixture {
protected:
    AllReportsGoldenTest()
    {
        facade.realRuns = true;
        CReportObjectFactory::Register();
        CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);  // "Address Not Setup" in every row
        OrbelPrefs.SecondsBetweenFixExtract = 1;
        OrbelPrefs.MinutesToDetectVehicleStopped = 3;
        // The five unit preferences get five different values, so a report that read the wrong one
        // would get a different number. The goldens hold for these settings, and changing one can
        // mean writing them again.
        OrbelPrefs.DistanceUnits = 1;
        OrbelPrefs.FluidUnits = 2;
        OrbelPrefs.EconomyUnits = 3;
        OrbelPrefs.OdometerUnits = 4;
        OrbelPrefs.TemperatureUnits = 5;
        // This has to stay the same name as the written file of case 4020, which is looked for
        // under the data root. That export takes its name from here and gets no queued path.
        OrbelPrefs.NMEAExtractTarget = std::string("NMEA_Msgs.txt");
        AddUnit(report_fleet::kTruck, "/Fleet:/Trucks:/");
        AddUnit(report_fleet::kVan, "/Fleet:/Vans:/");
        CUserPlace depot;
        depot.SetItemId(kDepot);
        depot.SetMapLabelText("Depot");
        depot.SetLatitude(51.55);
        depot.SetLongitude(-0.08);
        depot.SetGeofenceRadius(1000);
        document.GetUserPlaceCollection()->AddUserPlace(kDepot, depot);
    }
    // The indices follow the order of the m_units initialiser: distance, fluid, economy, odometer,
    // temperature. The report factory is taken out as well, so it does not stay installed for
    // later tests.
    ~AllReportsGoldenTest() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        OrbelPrefs.SecondsBetweenFixExtract = m_seconds;
        OrbelPrefs.MinutesToDetectVehicleStopped = m_minutes;
        OrbelPrefs.DistanceUnits = m_units[0];
        OrbelPrefs.FluidUnits = m_units[1];
        OrbelPrefs.EconomyUnits = m_units[2];
        OrbelPrefs.OdometerUnits = m_units[3];
        OrbelPrefs.TemperatureUnits = m_units[4];
        OrbelPrefs.NMEAExtractTarget = m_nmea;
    }
    // The zone text is asked for at the time of the call, while the fixture's London zone is in
    // force, and is replaced in the dump so that the goldens do not depend on its wording.
    static std::vector<report_test::SDumpSubstitution> Varying()
    {
        return {{CClock::GetTimeZoneString(1), "<local zone>"}};
    }

    // As a member it is set up before the constructor body and released after the destructor body,
    // so the seeding and the runs in the test all happen in London time.
    report_test::ScopedReportZone zone {report_fleet::kLondon};

private:
    // Default member initialisers run before the constructor body, which is why these hold the
    // earlier preferences and not the values assigned there. Saving them in the body after those
    // assignments would lose the originals.
    short m_seconds = OrbelPrefs.SecondsBetweenFixExtract;
    short m_minutes = OrbelPrefs.MinutesToDetectVehicleStopped;
    int m_units[5] = {OrbelPrefs.DistanceUnits, OrbelPrefs.FluidUnits, OrbelPrefs.EconomyUnits,
                      OrbelPrefs.OdometerUnits, OrbelPrefs.TemperatureUnits};
    std::string m_nmea = OrbelPrefs.NMEAExtractTarget;
};

TEST_F(AllReportsGoldenTest, EveryIdWritesItsReportOrOnlyLogs)
{
    ASSERT_TRUE(report_fleet::SeedFleet());
    enum class Output { eDatabase, eText, eLogOnly, eOwnGolden };
    struct Case {
        int id;
        Output output;
        // Null for the eOwnGolden and eLogOnly cases, which leave the loop before the path is
        // built.
        const char* written;  // under the data root
        const char* golden;   // under drevant/tests/data/golden; null: no file
        const char* shown;    // the last event (the trailer report writes its file in every case)
    };
    const std::vector<std::string> both {report_fleet::kTruck, report_fleet::kVan};
    // Two rows may name one file, as 4035 and 4036 do with Drivers.sqlite, so a file must be
    // compared straight after its own run, before the next one writes there.
    const Case cases[] = {
        {4015, Output::eDatabase, "Crystal Reports/Jaunt.sqlite", "all/4015-location.txt", "viewer 19"},
        {4016, Output::eDatabase, "Crystal Reports/Standing.sqlite", "all/4016-standing.txt", "viewer 17"},
        {4017, Output::eDatabase, "Crystal Reports/Idling.sqlite", "all/4017-idling.txt", "viewer 18"},
        // The Excel and TAVRO exports are compared with their goldens by their own
        // tests (drevant/tests/extraction/excel, tavro); here they run without escaping.
        {4018, Output::eOwnGolden, nullptr, nullptr, nullptr},
        {4019, Output::eDatabase, "Crystal Reports/In Cab Report.sqlite", "4019-in-cab.txt", "cursor off"},
        {4020, Output::eText, "NMEA_Msgs.txt", "all/4020-nmea.txt", "box : NMEA Extraction Complete"},
        {4021, Output::eOwnGolden, nullptr, nullptr, nullptr},
        {4022, Output::eText, "4022.txt", "all/4022-location-text.txt",
         "box Export Complete: Exported location fix messages for unit, TRUCK01, from 25/03/2006 to 27/03/2006"},
        {4023, Output::eText, "4023.txt", "all/4023-in-cab-text.txt",
         "box Export Complete: Exported administration messages for unit, TRUCK01, from 25/03/2006 to 27/03/2006"},
        {4024, Output::eDatabase, "Crystal Reports/Real Time Events.sqlite", "zentrice:4024-real-time-events.txt",
         "viewer 7"},
        {4025, Output::eDatabase, "Crystal Reports/Gears.sqlite", "zentrice:4025-gears.txt", "viewer 11"},
        {4026, Output::eDatabase, "Crystal Reports/RevBands.sqlite", "zentrice:4026-rev-bands.txt", "viewer 12"},
        {4027, Output::eDatabase, "Crystal Reports/Performance.sqlite", "all/4027-performance.txt", "viewer 14"},
        {4028, Output::eDatabase, "Crystal Reports/Journey.sqlite", "all/4028-operational.txt", "viewer 16"},
        {4029, Output::eDatabase, "Crystal Reports/Fleet.sqlite", "all/4029-group.txt", "viewer 15"},
        {4030, Output::eDatabase, "Crystal Reports/Location.sqlite", "4030-location-TRUCK01.txt", "cursor off"},
        {4031, Output::eDatabase, "Crystal Reports/DRUSK.sqlite", nullptr,
         "box Error: No DRUSK messages in log database for unit TRUCK01, between 25/03/2006 and 27/03/2006"},
        {4032, Output::eDatabase, "Crystal Reports/Position.sqlite", "all/4032-position.txt", "viewer 21"},
        {4033, Output::eDatabase, "Crystal Reports/AreaGeofence.sqlite", "all/4033-area-geofence.txt", "viewer 10"},
        {4034, Output::eDatabase, "Crystal Reports/UnitGeofence.sqlite", "all/4034-unit-geofence.txt", "viewer 9"},
        {4035, Output::eDatabase, "Crystal Reports/Drivers.sqlite", "all/4035-driver-details.txt", "viewer 23"},
        {4036, Output::eDatabase, "Crystal Reports/Drivers.sqlite", "all/4036-driver-summary.txt", "viewer 24"},
        {4037, Output::eLogOnly, nullptr, nullptr, nullptr},
        {4038, Output::eDatabase, "Crystal Reports/Refrigeration.sqlite", "all/4038-refrigeration-details.txt",
         "viewer 25"},
        {4039, Output::eDatabase, "Crystal Reports/Refrigeration.sqlite", "all/4039-refrigeration-summary.txt",
         "viewer 26"},
        {4040, Output::eDatabase, "Crystal Reports/Trailer.sqlite", "all/4040-trailers.txt",
         "box Error: No tag messages in log database for selected units, between 25/03/2006 and 27/03/2006"},
        {4041, Output::eDatabase, "Crystal Reports/Speeding.sqlite", "all/4041-speeding.txt", "viewer 8"},
    };
    // The ids run from 4015 to 4041, which makes 4041 - 4015 + 1 = 27 cases; a row dropped or
    // added by mistake stops the test here.
    ASSERT_EQ(std::size(cases), 27u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The events are emptied for each case, but the runner's log keeps growing, so its length
        // beforehand is the mark to measure against.
        events.Clear();
        const std::size_t logged = RunnerLog().size();
        StartArguments arguments;
        // Six reports run over both units and the others over the truck alone, which is why
        // several expected messages name TRUCK01. The period is left at the StartArguments
        // default, which those messages show as 25/03/2006 to 27/03/2006.
        arguments.units = c.id == eReportNmea || c.id == eReportGroup || c.id == eReportPosition ||
                                  c.id == eReportAreaGeofence || c.id == eReportSpeeding || c.id == eReportTrailers
                              ? both
                              : std::vector<std::string> {report_fleet::kTruck};
        arguments.place = document.GetUserPlaceCollection()->GetUserPlace(kDepot);
        arguments.drivers = {CDriverDetails(1234, "Ann")};
        // The area report from positions: the truck's fixes pass the depot.
        arguments.calculation.SetGeofenceCalculationMethod(CReportCalculationInfo::eGeofenceFromPositions);
        // These two exports take their path from the user, so the answer must be queued before
        // Start. It is the same path that is checked afterwards, for 4022 the root followed by
        // "4022.txt".
        if (c.id == eReportLocationToText || c.id == eReportInCabToText) ui.QueuePath(store.Root() + c.written);
        Start(c.id, arguments);

        // Leaving here is needed as well as enough: the row's other fields are null and must not
        // reach the string operations below.
        if (c.output == Output::eOwnGolden) {
            EXPECT_EQ(RunnerLog().size(), logged);  // nothing escaped
            continue;
        }
        if (c.output == Output::eLogOnly) {
            EXPECT_TRUE(events.All().empty());
            // Exactly one new line is required before back() is read; otherwise a line from an
            // earlier case could be taken for this one's.
            ASSERT_EQ(RunnerLog().size(), logged + 1);
            EXPECT_EQ(RunnerLog().back(), "CDrevant::StartReport() Invalid iReportTypeStringId=" + std::to_string(c.id));
            continue;
        }
        EXPECT_EQ(RunnerLog().size(), logged);  // nothing escaped
        // Reading back() of an empty list is undefined, so this has to be an ASSERT. It ends the
        // whole test, whereas a failed EXPECT lets the remaining ids run.
        ASSERT_FALSE(events.All().empty());
        EXPECT_EQ(events.All().back(), c.shown);
        const std::string written = store.Root() + c.written;
        if (c.golden == nullptr) {  // the seeded fleet has no data of this kind
            // Case 4031 alone comes here, and no other row writes DRUSK.sqlite, so a file found
            // would be from this run.
            EXPECT_FALSE(fs::exists(written));
            continue;
        }
        ASSERT_TRUE(fs::exists(written)) << written << " " << ::testing::PrintToString(events.All());
        // The report issues' own goldens where this run matches their
        // settings; ours under drevant/tests/data/golden otherwise.
        const std::string name = c.golden;
        // Searching back from position 0 makes rfind a test for the prefix.
        // "zentrice:4025-gears.txt" is passed on as "4025-gears.txt", while "all/4017-idling.txt"
        // gets kGolden in front.
        const std::string golden = name.rfind(kReportIssueGolden, 0) == 0
                                       ? name.substr(std::strlen(kReportIssueGolden))
                                       : kGolden + name;
        if (c.output == Output::eText) {
            // Both comparisons return the reason for a difference, so expecting an empty string
            // prints that reason on failure.
            EXPECT_EQ(CompareTextWithGolden(written, golden), "");
        } else {
            EXPECT_EQ(report_test::CompareWithGolden(written, golden, Varying()), "");
        }
    }
}

}  // namespace
}  // namespace drevant::test::all_reports_golden

/*
 * Checks the facade from outside: each test drives a facade method or name helper and compares
 * what comes back, or what the recording doubles for the user services and main window received.
 * The fixture tests share one in-process setup, in which StartUp binds the facade to the window,
 * the document and the preferences on the user-interface thread, and a test that starts the facade
 * shuts it down on that thread again. The path and fleet-name tests need no facade object and run
 * through tables of cases.
 */
#include "drevant/facade/Drevant.h"
#include "drevant/facade/FleetNames.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace drevant::test {
namespace {

using Kind = platform::RecordingUserServices::CallKind;
namespace fs = std::filesystem;

// A document whose only content is a vehicle collection, filled by the test itself. The collection
// is public, so the fleet-name tests can also pass it directly to the free function without
// starting a facade.
class UnitListDocument final : public IOrbelDoc {
public:
    CVehicleCollection* GetVehicleCollection() override { return &units; }
    // An empty fleet path leaves the unit without any fleet name, which is how the tables describe
    // a unit that belongs to no fleet.
    void AddUnit(const std::string& id, const std::string& fleetPath)
    {
        auto unit = std::make_unique<CVehicle>(id, "0777" + id);
        if (!fleetPath.empty()) unit->AddFleetName(fleetPath);
        units.AddVehicle(unit);
    }
    CVehicleCollection units;
};

// The recorder is installed in the constructor body, when all members exist, and removed in the
// destructor body, before the first of them is destroyed, so the global pointer does not outlive
// the recorder.
class DrevantTest : public ::testing::Test {
protected:
    DrevantTest() { platform::SetUserServices(&userServices); }
    ~DrevantTest() override { platform::SetUserServices(nullptr); }

    // The list of modem ports is emptied so that the engine has no port to open. The three objects
    // passed in are fixture members, declared before the facade and therefore destroyed after it.
    void StartUp()
    {
        EngineStartUp engine;
        engine.modemPorts = {};
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, &document, &preferences, engine); });
    }

    // The order of these members matters: the window is built on the dispatcher, and the facade
    // comes last so that it is destroyed first, while everything StartUp gave it still exists.
    ScopedLogStore store;
    platform::RecordingUserServices userServices;
    platform::LoopDispatcher ui;
    RecordingMainWindow mainWindow {ui};
    TestPreferences preferences;
    UnitListDocument document;
    TestDrevant facade;
};

// The title is company, application name, then a dash and the title front. StartUp sets it without
// a separate call; later changes show only after SetAppTitle has run again, which also picks up
// the company as it stands then.
TEST_F(DrevantTest, TheTitleFollowsTheCompanyNameTheApplicationNameAndTheTitleFront)
{
    EXPECT_EQ(facade.GetApplicationName(), "Unnamed Application");
    facade.SetApplicationName("Kovra");
    facade.SetTitleFront("Fleet.orb");
    facade.SetAppTitle();  // before StartUp: no main window, nothing changes
    EXPECT_EQ(mainWindow.Title(), "");
    StartUp();
    EXPECT_EQ(mainWindow.Title(), "Kovra - Fleet.orb");  // empty company: no leading blank
    preferences.company = "Acme Haulage";
    facade.SetTitleFront("Other.orb");
    facade.SetAppTitle();
    EXPECT_EQ(mainWindow.Title(), "Acme Haulage Kovra - Other.orb");
    OnUiThread(ui, [&] { facade.ShutDown(); });
}

// U1 sits in Vans and U2 one level deeper in North, so the deepest fleet both share is Vans.
// Getting that answer by unit names alone shows that the facade looks the units up in the document
// given at StartUp.
TEST_F(DrevantTest, StartUpWiresTheHandlerWindowTheRelayAndTheDocument)
{
    document.AddUnit("U1", "/Fleet:/Vans:/");
    document.AddUnit("U2", "/Fleet:/Vans:/North:/");
    facade.SetApplicationName("KOVRA");
    StartUp();
    EXPECT_EQ(facade.GetLowestCommonFleetName({"U1", "U2"}), "Vans");
    ASSERT_NE(facade.GetHandlerWindow(), nullptr);
    ASSERT_NE(facade.GetEngine(), nullptr);
    EXPECT_EQ(Services().window, &facade.GetWindowsMessageRelay());
    EXPECT_EQ(Services().document, &document);
    EXPECT_EQ(Services().applicationName, "KOVRA") << "the name the engine's texts give";
    OnUiThread(ui, [&] { facade.ShutDown(); });
}

// The directory is given with a trailing slash and reported without it, yet each file name has
// exactly one separator. Two names do not follow the plain pattern: the main map set has no
// directory at all, and the log takes the application name with only its first letter in upper
// case, ABC becoming Abc.log.
TEST_F(DrevantTest, DataFilesLiveUnderTheApplicationDirectoryWithSqliteDatabases)
{
    facade.SetApplicationDirectory("/srv/kovra/");
    facade.SetApplicationName("ABC");
    struct Case {
        std::string name;
        std::string expected;
    };
    const CDataFiles& files = facade.Files();
    const Case cases[] = {
        {files.GetDiagnosticLogFilename(), "/srv/kovra/Diag.log"},
        {files.GetGeofenceSetCollectionFilename(), "/srv/kovra/GeofenceSetCollection.dat"},
        {files.GetPhonebookSetCollectionFilename(), "/srv/kovra/PhonebookSetCollection.dat"},
        {files.GetUserPlacesFilename(), "/srv/kovra/UserPlaces.dat"},
        {files.GetMasterPhonebookFilename(), "/srv/kovra/MasterPhonebook.vcf"},
        {files.GetDriversFilename(), "/srv/kovra/Drivers.txt"},
        {files.GetDRUSKFilename(), "/srv/kovra/DRUSK.txt"},
        {files.GetUserGuideFilename(), "/srv/kovra/Documentation/UserGuide.pdf"},
        {files.GetEventInfoFilename(), "/srv/kovra/Crystal Reports/EventNames.sqlite"},
        {files.GetPostcodeAddressFilename(), "/srv/kovra/AddressData/PostcodeAddress.sqlite"},
        {files.GetMainMapGeoSetFilename(), "MainMap.gst"},
        {facade.GetOrbelLogFilename(), "/srv/kovra/Abc.log"},
        {facade.GetApplicationDirectory(), "/srv/kovra"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
    // With an empty directory the name is put under the root of the log store instead.
    facade.SetApplicationDirectory("");
    EXPECT_EQ(facade.AddApplicationDirectory("Drivers.txt"), store.Root() + "Drivers.txt");
}

// The path is both input and output: an accepted folder comes back with exactly one trailing
// slash, while a refused one must come back unchanged.
TEST(DataFilesTest, ADatabaseFolderIsAcceptedOnlyAsAnExistingAbsoluteFolder)
{
    const fs::path folder = fs::temp_directory_path() / "kovra-facade-db";
    fs::create_directories(folder);
    struct Case {
        std::string path;
        bool accepted;
        std::string after;
    };
    // The result for the root folder depends on the account running the test, so its expected
    // value is asked of the platform. Relative paths, drive letters, network shares and a trailing
    // line break are refused.
    const Case cases[] = {
        {folder.string(), true, folder.string() + "/"},
        {folder.string() + "/", true, folder.string() + "/"},
        {"/", !platform::WhyFolderIsNotWritable("/"), "/"},
        {"/sys", false, "/sys"},  // refuses new files, even to root
        {(folder / "missing").string(), false, (folder / "missing").string()},
        {"Logs", false, "Logs"},
        {"./Logs", false, "./Logs"},
        {"D:\\Logs", false, "D:\\Logs"},
        {"D:/Logs", false, "D:/Logs"},
        {"\\\\server\\share\\Logs", false, "\\\\server\\share\\Logs"},
        {folder.string() + "\n", false, folder.string() + "\n"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // Work on a copy, because the call may rewrite its argument and the table is constant.
        std::string path = c.path;
        EXPECT_EQ(CDrevant::ValidateDatabaseLocation(path), c.accepted) << c.path;
        EXPECT_EQ(path, c.after) << c.path;
    }
    fs::remove_all(folder);
}

// Index -1 means the first part and 0 the one below it, so index n picks part n + 2 counted from
// one. In /Fleet:/Vans:/North:/ index 1 gives North, and a larger index stays there. The colons
// are dropped from the result.
TEST(FleetNamesTest, IndexedPartsOfTheToteStoresPathsAndOfPlainPaths)
{
    struct Case {
        const char* path;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"/Fleet:/Vans:/North:/", -1, "Fleet"},
        {"/Fleet:/Vans:/North:/", 0, "Vans"},
        {"/Fleet:/Vans:/North:/", 1, "North"},
        {"/Fleet:/Vans:/North:/", 2, "North"},  // beyond the depth: the last part again
        {"/Fleet:/", -1, "Fleet"},
        {"/Fleet:/", 0, "Fleet"},
        {"Company:/North/East", -1, "Company"},
        {"Company:/North/East", 0, "North"},
        {"Company:/North/East", 1, "East"},
        {"Company:/North/East", 5, "East"},
        {"", 0, ""},
        {"/", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrevant::GetIndexedPartialFleetName(c.path, c.index), c.expected) << c.path << " " << c.index;
}

// The paths are compared part by part from the top. Company:/North/East and Company:/North/West
// agree on two parts, giving North. When only the top part is shared its colon stays, as in
// Company:, unlike the indexed names above. No units give an empty name.
TEST(FleetNamesTest, TheLowestCommonFleetIsTheDeepestOneAllUnitsShare)
{
    struct Case {
        std::vector<std::string> paths;
        std::string expected;
    };
    const Case cases[] = {
        {{"Company:/North/East", "Company:/North/West"}, "North"},
        {{"Company:/North", "Company:/South"}, "Company:"},
        {{"Company:/North", "Company:/North"}, "North"},
        {{"Company:/North/East", ""}, "Company:"},  // a unit without a fleet stops the search
        {{"/Fleet:/Vans:/North:/", "/Fleet:/Vans:/South:/"}, "Vans"},
        {{"/Fleet:/Vans:/North:/", "/Fleet:/Vans:/North:/"}, "North"},
        {{"/Fleet:/Vans:/", "/Fleet:/Cars:/"}, "Fleet:"},
        {{}, ""},
    };
    // Each case gets a new document, since the unit names start again at U0 every time.
    for (const Case& c : cases) {
        UnitListDocument document;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            ids.push_back("U" + std::to_string(i));
            document.AddUnit(ids.back(), c.paths[i]);
        }
        EXPECT_EQ(GetLowestCommonFleetName(document.units, ids), c.expected) << ::testing::PrintToString(c.paths);
    }
}

TEST_F(DrevantTest, TheSplashTakesTheCompanyPictureWhenThereIsOne)
{
    facade.SetApplicationDirectory(store.Root());
    facade.SetSplashText("not shown: no splash yet");
    facade.CreateSplashScreen();
    const fs::path picture = fs::path(store.Root()) / "Customization" / "CompanySplash.bmp";
    fs::create_directories(picture.parent_path());
    // Two letters are enough, as the recorder only notes which path it was asked to show.
    std::ofstream(picture) << "BM";
    facade.CreateSplashScreen();
    facade.SetSplashText("Loading units");
    facade.SetSplashError("Map missing");
    facade.RepositionSplashOnTop();
    facade.RemoveSplashScreen();
    facade.RemoveSplashScreen();  // no splash: nothing
    // Makes the next attempt to show a splash fail, which must produce a message box and leave the
    // facade without a splash.
    userServices.QueueSplashShown(false);
    facade.CreateSplashScreen();
    const auto calls = userServices.Calls();
    // Ten facade calls precede this, but the text set before any splash and the second removal
    // leave no trace, and the failed creation leaves two entries: 10 - 2 = 8, counting the three
    // creations.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].kind, Kind::ShowSplash);
    EXPECT_EQ(calls[0].texts, std::vector<std::string>{""});  // the program's own picture
    EXPECT_EQ(calls[1].texts, std::vector<std::string>{picture.string()});
    EXPECT_EQ(calls[2].texts, std::vector<std::string>{"Loading units"});
    EXPECT_EQ(calls[3].kind, Kind::SetSplashError);
    EXPECT_EQ(calls[4].kind, Kind::RaiseSplash);
    EXPECT_EQ(calls[5].kind, Kind::HideSplash);
    EXPECT_EQ(calls[6].kind, Kind::ShowSplash);
    EXPECT_EQ(calls[7].kind, Kind::MessageBox);
    EXPECT_EQ(calls[7].texts[1], "Failed to create splash screen");
    EXPECT_FALSE(facade.HasSplashScreen());
}

TEST_F(DrevantTest, RequestsToTheMainFrameGoThroughItsReceiverAndCarryTheirAnswers)
{
    // This window replies in both possible ways: the distance is written into the query object the
    // message points to, and the report dialog's choice is the return value.
    RecordingMainWindow answering(ui, [](const platform::AppMessage& m) -> intptr_t {
        if (const auto* query = platform::PayloadIn<platform::WM_APP_DISTANCE_FROM_HOME>(m)) (*query)->distance = 12.5;
        return m.id == platform::WM_APP_SHOW_REPORT_DIALOG ? 2 : 0;
    });
    CMainFrameRequests requests;
    EXPECT_EQ(requests.ShowReportDialog(7), 7);  // no main frame: the kind back, nothing sent
    requests.SetMainFrame(&answering.Requests());
    requests.SetWaitCursor(true);
    requests.SetupProgressWindow("Extracting");
    requests.RemoveProgressWindow();
    EXPECT_EQ(requests.ShowReportDialog(7), 2);
    requests.SetupProgressHandler();
    EXPECT_DOUBLE_EQ(requests.GetDistanceFromHomeLocation(CVehiclePos()), 12.5);
    const auto seen = answering.Requested();
    // The first ShowReportDialog had no receiver and is not among these six. The size is asserted
    // because the lines below index into the list.
    ASSERT_EQ(seen.size(), 6u);
    const std::uint32_t ids[] = {platform::WM_APP_WAIT_CURSOR,       platform::WM_APP_SETUP_PROGRESS_WINDOW,
                                 platform::WM_APP_REMOVE_PROGRESS_WINDOW, platform::WM_APP_SHOW_REPORT_DIALOG,
                                 platform::WM_APP_PROGRESS_HANDLER,  platform::WM_APP_DISTANCE_FROM_HOME};
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].id, ids[i]);
    EXPECT_EQ(seen[0].wParam, 1);
    EXPECT_EQ(*platform::PayloadIn<platform::WM_APP_SETUP_PROGRESS_WINDOW>(seen[1]), "Extracting");
    EXPECT_EQ(seen[3].wParam, 7);
    // From the user-interface thread the request is handled there and then.
    OnUiThread(ui, [&] { requests.SetWaitCursor(false); });
    // Read without waiting, because a request made on the user-interface thread has been handled
    // by the time the call returns. Switching the cursor off travels as 0.
    EXPECT_EQ(answering.Requested().back().wParam, 0);
}

}  // namespace
}  // namespace drevant::test

// The facade's settings commands: preferences, adopting a log file, the set
// editors, the preset maps and the monitor windows' View commands.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "lumvex/facade/settings/SettingsCommands.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QTemporaryDir>
#include <QWidget>

#include <fstream>

namespace lumvex::testing {
namespace {

using platform::MessageAnswer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The pages after OK: a folder and a radius; writing them stores both.
class ScriptedPreferences : public IPreferencesEdit {
public:
    // The preferences are held by reference, but folder and radius are private copies. Nothing
    // reaches the preferences before UpdateAll, so the folder can still be replaced through
    // SetDatabaseFolder.
    ScriptedPreferences(COrbelPrefs& prefs, std::string folder, int radius)
        : m_prefs(prefs), m_folder(std::move(folder)), m_radius(radius) {}
    std::string DatabaseFolder() const override { return m_folder; }
    void SetDatabaseFolder(const std::string& folder) override { m_folder = folder; }
    int MainRoadRadius() const override { return m_radius; }
    void UpdateAll() override
    {
        m_prefs.DatabasePath = m_folder;
        // The stored radius is a short; the 100 and 250 used by the tests fit without loss.
        m_prefs.MainRoadRadius = static_cast<short>(m_radius);
        // A marker that comes from no page: the fixture starts at 10, so reading 77 later proves
        // that UpdateAll ran.
        m_prefs.SmsHistorySize = 77;
    }

private:
    COrbelPrefs& m_prefs;
    std::string m_folder;
    int m_radius;
};

class SettingsCommandsTest : public FacadeTest {
protected:
    SettingsCommandsTest()
    {
        // The baseline for the tests below: a scripted radius other than 100 or a folder other
        // than "/data/" counts as a change, and equal values do not.
        prefs.MainRoadRadius = 100;
        prefs.DatabasePath = "/data/";
        prefs.SmsHistorySize = 10;
    }

    void ScriptPreferences(const std::string& folder, int radius)
    {
        // Capturing by value copies the folder although the parameter is a reference, so the
        // script can run after this function has returned. Each run builds a new set of pages.
        dialogs.preferences = [=, this](COrbelPrefs& p, bool, const std::string&) {
            return std::make_unique<ScriptedPreferences>(p, folder, radius);
        };
    }
};

TEST_F(SettingsCommandsTest, CancelledPreferencesChangeNothing)
{
    // No preferences script is set, so the dialog is recorded by name and then counts as
    // cancelled.
    Facade().OnFleetPreferences();
    EXPECT_THAT(dialogs.DialogNames(), ElementsAre("Preferences"));
    EXPECT_TRUE(backEnd.steps.empty());
    EXPECT_TRUE(backEnd.sent.empty());
    EXPECT_EQ(prefs.SmsHistorySize.load(), 10);
}

TEST_F(SettingsCommandsTest, PreferencesApplyInOrderAndRefreshAddressesOnlyForANewRadius)
{
    // The folder equals the current one, so no logging steps appear. The radius goes from 100 to
    // 250, which is what brings the address refresh.
    ScriptPreferences("/data/", 250);
    Facade().OnFleetPreferences();
    EXPECT_THAT(backEnd.steps,
                ElementsAre("AddressLookup", "TouchAllResourceLocations", "ModemPrefs", "HistorySizes"));
    EXPECT_THAT(backEnd.SentIds(),
                ElementsAre(platform::WM_APP_REFRESH_ALL_ADDRESSES, platform::WM_APP_TRACK_VEHICLE_SIZE_CHANGED,
                            platform::WM_APP_MAP_UNIT_CHANGED, platform::WM_APP_SMS_HISTORY_INITIALISED));
    // The last message must carry a pointer to the back end's own SMS history, so the address is
    // compared and not the contents.
    const auto* history = platform::PayloadIn<platform::WM_APP_SMS_HISTORY_INITIALISED>(backEnd.sent.back());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(*history, &backEnd.smsHistory);

    // Only the sent messages are cleared. The first run has stored 250, so the same script now
    // compares 250 with 250 and the refresh drops out.
    backEnd.sent.clear();
    Facade().OnFleetPreferences();
    EXPECT_THAT(backEnd.SentIds(), ElementsAre(platform::WM_APP_TRACK_VEHICLE_SIZE_CHANGED,
                                               platform::WM_APP_MAP_UNIT_CHANGED,
                                               platform::WM_APP_SMS_HISTORY_INITIALISED));
}

TEST_F(SettingsCommandsTest, ANewDatabaseFolderMovesTheLogsWhileLoggingIsHalted)
{
    // The radius stays at 100, which keeps the address refresh out and leaves the folder as the
    // only change.
    ScriptPreferences("/elsewhere/", 100);
    Facade().OnFleetPreferences();
    // The directories change strictly between halt and resume, so no log is written while its
    // folder is being switched. The remaining steps follow once logging is running again.
    EXPECT_THAT(backEnd.steps, ElementsAre("AddressLookup", "HaltAllLogging", "SetBothLogDirectories /elsewhere/",
                                           "ResumeAllLogging", "TouchAllResourceLocations", "ModemPrefs",
                                           "HistorySizes"));
    // No answer is queued for the question in the first box, and the change goes ahead; the second
    // box comes as a further notice.
    EXPECT_THAT(BoxTexts(), ElementsAre(HasSubstr("change the database path from:\n\n/data/\n\nto\n\n/elsewhere/"),
                                        HasSubstr("To resume calling")));
}

TEST_F(SettingsCommandsTest, ARefusedOrInvalidFolderKeepsTheOldOneWhileTheRestApplies)
{
    // In the first case the folder is valid but the user cancels. In the second the queued Ok
    // makes no difference, because the one box shown is the invalid path notice and the question
    // is never put.
    struct Case {
        const char* name;
        bool valid;
        MessageAnswer answer;
        const char* box;
    } const cases[] = {
        {"refused", true, MessageAnswer::Cancel, "Are you sure"},
        {"invalid", false, MessageAnswer::Ok, "Invalid Path specified for database location.\nDatabase location remains:\n\n/data/"},
    };
    for (const Case& c : cases) {
        // Both rounds share one fixture, so the steps and boxes of the first must go before the
        // second is scripted and counted.
        backEnd.steps.clear();
        user.Clear();
        backEnd.validFolder = c.valid;
        user.QueueMessageAnswer(c.answer);
        ScriptPreferences("/elsewhere/", 100);
        Facade().OnFleetPreferences();
        // The old folder together with 77 below shows that the pages were still written, only
        // without the new folder.
        EXPECT_EQ(prefs.DatabasePath.Get(), "/data/") << c.name;
        EXPECT_EQ(prefs.SmsHistorySize.load(), 77) << c.name;
        EXPECT_THAT(backEnd.steps, ElementsAre("AddressLookup", "TouchAllResourceLocations", "ModemPrefs",
                                               "HistorySizes"))
            << c.name;
        ASSERT_EQ(BoxTexts().size(), 1u) << c.name;
        EXPECT_THAT(BoxTexts()[0], HasSubstr(c.box)) << c.name;
    }
}

class AdoptionTest : public SettingsCommandsTest {
protected:
    AdoptionTest()
    {
        // The file has to exist on disk, because the handler reports a missing path before it
        // turns to the back end. Its content does not matter here, as the adopt script supplies
        // the result.
        path = folder.filePath("unit.spl").toStdString();
        std::ofstream(path) << "log";
        user.QueuePath(path);
    }

    void AdoptAs(const std::string& unit)
    {
        // The script returns true for an accepted file and passes the unit id and the first and
        // last dates back through its reference parameters. The id is captured by value, so it
        // outlives this call.
        backEnd.adopt = [unit](const std::string&, std::string& id, COleDateTime& first, COleDateTime& last) {
            id = unit;
            first = COleDateTime(2026, 1, 5, 0, 0, 0);
            last = COleDateTime(2026, 1, 11, 0, 0, 0);
            return true;
        };
    }

    QTemporaryDir folder;
    std::string path;
};

TEST_F(AdoptionTest, AnUnknownUnitIsCreatedWithAnAdoptedDataNumber)
{
    AdoptAs("van 09");
    Facade().OnFileAdoptDatabaseFile();
    const CVehicle* unit = document.units.GetVehicleWithId("van 09");
    ASSERT_NE(unit, nullptr);
    // rfind with position 0 can match only at the very start, so this is a prefix test; what
    // follows "Adopted @ " is left unchecked.
    EXPECT_EQ(unit->GetDataPhoneNumber().rfind("Adopted @ ", 0), 0u);
    // The file is adopted first, and the collection change is announced only after that.
    EXPECT_THAT(backEnd.steps, ElementsAre("AdoptDatabaseFile " + path, "NotifyVehicleCollectionChanged false"));
    EXPECT_THAT(BoxTexts(), ElementsAre(HasSubstr("A new Unit has been created:\n\nFile: " + path +
                                                  "\n\nUnitId:\t\tvan 09\nStart Date:\t")));
}

TEST_F(AdoptionTest, AKnownUnitIsKept)
{
    // The unit is there beforehand, so the same file gives the other text and the count stays at 1
    // with no duplicate.
    document.AddUnit("van 09");
    AdoptAs("van 09");
    Facade().OnFileAdoptDatabaseFile();
    EXPECT_THAT(BoxTexts(), ElementsAre(HasSubstr("The Unit already exists:")));
    EXPECT_EQ(document.units.GetVehicleCount(), 1);
}

TEST_F(AdoptionTest, AFileWithoutAUnitIdIsAnInvalidFormat)
{
    // The script still returns true, so accepting the file is not enough: an empty unit id is
    // rejected separately.
    AdoptAs("");
    Facade().OnFileAdoptDatabaseFile();
    EXPECT_THAT(BoxTexts(), ElementsAre("Invalid file format"));
}

TEST_F(AdoptionTest, ARefusedAdoptionShowsNothingMore)
{
    // Without an adopt script the back end refuses the file. The facade adds no box of its own and
    // creates no unit.
    Facade().OnFileAdoptDatabaseFile();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(document.units.GetVehicleCount(), 0);
}

TEST_F(SettingsCommandsTest, AMissingFileIsNotFound)
{
    // This test uses the plain fixture because the constructor of AdoptionTest already queues a
    // path that exists. The empty steps show that the back end was not asked.
    user.QueuePath("/no/such/file.spl");
    Facade().OnFileAdoptDatabaseFile();
    EXPECT_THAT(BoxTexts(), ElementsAre("File: \"/no/such/file.spl\" not found"));
    EXPECT_TRUE(backEnd.steps.empty());
}

TEST_F(SettingsCommandsTest, TheGeofenceEditorGetsTheGeofencesAfterStaleMembersLeaveTheSets)
{
    // The id is set on the place and also used as its key in the collection, so the two agree.
    auto addPlace = [&](int id, bool geofence) {
        CUserPlace place;
        place.SetItemId(Cint64(static_cast<std::int64_t>(id)));
        place.SetUseAsGeofence(geofence ? 1 : 0);
        document.places.AddUserPlace(Cint64(static_cast<std::int64_t>(id)), place);
    };
    addPlace(1, true);
    addPlace(2, false);
    CSet set;
    set.SetSetName("Depots");
    // The set holds a geofence (1), a place that is not a geofence (2) and an id with no place at
    // all (3). Only 2 is taken out; the unknown 3 stays.
    for (int id : {1, 2, 3})
        set.InsertItem(Cint64(static_cast<std::int64_t>(id)), false);
    const Cint64 setId = document.geofenceSets.AddSet(set);

    // Starting at -1 tells an editor that never opened apart from one that was offered nothing.
    int offered = -1;
    dialogs.setEditor = [&](const SetEditorRequest& request) {
        // The request passes its items in a general form, and for this editor they are a
        // CUserPlaceCollection. The count is taken while the editor is open, and only place 1
        // qualifies.
        offered = static_cast<CUserPlaceCollection*>(request.items)->GetNumberInCollection();
        EXPECT_EQ(request.title, "Geofence");
        EXPECT_EQ(request.itemsName, "Geofences");
        EXPECT_EQ(request.maxUploadBytes, kGeofenceUploadLimit);
    };
    Facade().DisplayGeofenceSetDialog(0);

    EXPECT_EQ(offered, 1);
    const CSet* cleaned = document.geofenceSets.GetSet(setId);
    EXPECT_TRUE(cleaned->IsItemInSet(Cint64(static_cast<std::int64_t>(1))));
    EXPECT_FALSE(cleaned->IsItemInSet(Cint64(static_cast<std::int64_t>(2))));
    EXPECT_TRUE(cleaned->IsItemInSet(Cint64(static_cast<std::int64_t>(3))));
}

TEST_F(SettingsCommandsTest, ThePhonebookEditorHasItsLimitAndPreselection)
{
    SetEditorRequest seen;
    // The request is copied out so that it can be checked after the editor has returned.
    dialogs.setEditor = [&](const SetEditorRequest& request) { seen = request; };
    Facade().DisplayPhonebookSetDialog(42);
    EXPECT_EQ(seen.title, "Phonebook");
    EXPECT_EQ(seen.itemsName, "Phone Numbers");
    EXPECT_EQ(seen.maxUploadBytes, kPhonebookUploadLimit);
    EXPECT_EQ(seen.selectedSet, Cint64(static_cast<std::int64_t>(42)));
    // Comparing addresses shows that the editor works on the document's own sets, not on a copy.
    EXPECT_EQ(seen.sets, &document.phonebookSets);
}

TEST_F(SettingsCommandsTest, APresetBeyondTheLastSendsTheEmptyRectangle)
{
    // One preset makes 0 the only valid index. The fourth number is the north edge, which is the
    // 52 checked below.
    document.presets.AddPresetMap({-1.0, 50.0, 1.0, 52.0}, "South");
    Facade().OnChoosePresetMap(0);
    // An index past the end still sends a message, with a rectangle whose checked edges are zero.
    Facade().OnChoosePresetMap(5);
    ASSERT_EQ(backEnd.sent.size(), 2u);
    // Both payload pointers are checked before they are dereferenced below.
    ASSERT_NE(platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(backEnd.sent[0]), nullptr);
    ASSERT_NE(platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(backEnd.sent[1]), nullptr);
    const platform::GeoRect first = *platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(backEnd.sent[0]);
    const platform::GeoRect beyond = *platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(backEnd.sent[1]);
    EXPECT_EQ(backEnd.sent[0].id, platform::WM_APP_SET_VIEW_PORT);
    EXPECT_EQ(first.north, 52.0);
    EXPECT_EQ(beyond.west, 0.0);
    EXPECT_EQ(beyond.north, 0.0);
}

TEST_F(SettingsCommandsTest, AMissingPlaceCollectionIsToldAndLogged)
{
    // This document replaces the fixture's one and supplies no collections. It is declared before
    // the back end that keeps its address, so it is also destroyed after it.
    IOrbelDoc empty;
    RecordedFacadeBackEnd bare {&empty, prefs};
    Facade().Configure({&bare, &dialogs, &user, nullptr});
    Facade().OnToolsUserDefinedPlaces();
    Facade().OnToolsMasterPhonebook();
    EXPECT_THAT(BoxTexts(), ElementsAre("Error getting collection of User Defined Places",
                                        "Error getting collection of Phonebook Entries"));
    // Each command stops at its box, so no editor opens without a collection.
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST(ModelessView, TogglesAWindowAndChecksItsMenuItemWhileShown)
{
    // Qt needs an application object before the first QWidget is built, so this call has to come
    // first.
    uitest::App();
    QWidget window;
    // One command does both jobs: it shows the hidden window here and hides it on the second call,
    // and the menu check follows the visibility.
    CLumvex::OnViewModelessDialog(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(CLumvex::OnUpdateViewModelessDialog(&window));
    CLumvex::OnViewModelessDialog(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(CLumvex::OnUpdateViewModelessDialog(&window));
    // A null window is accepted: the command returns, and the menu item reads as unchecked.
    CLumvex::OnViewModelessDialog(nullptr);
    EXPECT_FALSE(CLumvex::OnUpdateViewModelessDialog(nullptr));
}

}  // namespace
}  // namespace lumvex::testing

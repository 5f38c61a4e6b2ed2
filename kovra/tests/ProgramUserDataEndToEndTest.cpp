// The user's own data through the real program, offscreen, on fresh data and
// settings folders, driven through its menus and dialogs as a user would:
// - a phonebook entry, a place used as a geofence, a phonebook set and a
//   geofence set holding them, a schedule and a unit given the schedule and
//   both sets, all made in the dialogs, survive a restart; under an
//   installation number whose top bit is set (every identifier reads
//   negative as a signed number) and one whose top bit is clear;
// - the user's geoset keeps a table whose file is missing after the close;
// - a fresh install without maps closes without a message.
//
// A restart is a second program in this process over the same folders, as
// the program's lists tests run one program after another.
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "kovra/app/ToteParts.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/tests/DroppedMessages.h"
#include "kovra/tests/ModalDriving.h"
#include "kovra/tests/ProgramClicks.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "kovra/tests/UnitEditorEntry.h"
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Edits.h"
#include "platform/ui/ListBoxPair.h"
#include "platform/ui/ListCtrl.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/address/PostCode.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/tests/ids/InstallationNumbers.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace user_data_cases {

namespace fs = std::filesystem;
using kovra_test::WhenModalIs;
using platform::ui::CListBoxPair;

using programtest::kGeofenceSetsMenu;
using programtest::kMasterPhonebookMenu;
using programtest::kPhonebookSetsMenu;
using programtest::kUserPlacesMenu;
using programtest::ReadText;
constexpr const char* kEntry = "Dora";
constexpr const char* kPlace = "Quarry";
constexpr const char* kToteUnit = "VAN7";
constexpr const char* kPhonebookSet = "Drivers";
constexpr const char* kGeofenceSet = "Sites";
constexpr const char* kUnit = "VAN7";
constexpr const char* kSchedule = "Nights";

// What the restart's second half is told by the first.
constexpr const char* kInstallationVariable = "KOVRA_E2E_INSTALLATION";
constexpr const char* kRootVariable = "KOVRA_E2E_ROOT";


// Accepts every message box while it lives, keeping its text.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        m_timer.start();
    }
    std::vector<std::string> Take() { return std::exchange(m_texts, {}); }

private:
    QTimer m_timer;
    std::vector<std::string> m_texts;
};

class ProgramUserDataTest : public ::testing::Test, public uitest::WithApp {
protected:
    void TearDown() override { Close(); }

    void Start()
    {
        platform::RegistryStore::Instance().Reload();
        m_program.emplace(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
    }
    void Close()
    {
        if (!m_program) return;
        EXPECT_TRUE(m_program->CloseUnattended());
        m_program->Exit();
        m_program.reset();
        programtest::ExpectNoDroppedMessage();
    }
    CMainFrame& Frame() { return *m_program->Frame(); }
    drevant::COrbelDoc& Document() { return *m_program->Document(); }
    // Chooses the menu's command, as a click on it does.
    void Choose(unsigned command) { programtest::ChooseCommand(Frame(), command); }

    CTemporaryDataRoot m_root {"kovra-userdata"};
    BoxAnswerer m_boxes;
    std::optional<COrbelApp> m_program;
};

// ---- the user's sets, given to a unit, across a restart ----

class SetsSurviveARestartTest : public ProgramUserDataTest,
                                public ::testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override
    {
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
        ASSERT_TRUE(platform::RegistryStore::Instance().SetDword(
        platform::Hive::LocalMachine, std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\Prefs",
        "InstallationNumber", GetParam()));
    }

    // Tools > Master Phonebook: a new entry.
    void AddPhonebookEntry()
    {
        WhenModalIs<CMasterPhonebookDlg>([](CMasterPhonebookDlg& dialog) {
            const auto& ui = dialog.GetControls();
            ui.shortName->setText(kEntry);
            ui.number->setText("+44 1632 960003");
            ui.add->click();
            ui.close->click();
        });
        Choose(kMasterPhonebookMenu);
    }

    // A place used as a geofence, stored as the map's "Show Location..."
    // stores it (its identifier under the installation number).
    void AddGeofencePlace()
    {
        CUserPlaceCollection& places = *Document().GetUserPlaceCollection();
        CUserPlace place;
        place.SetMapLabelText(kPlace);
        place.SetLatitude(52.48);
        place.SetLongitude(-1.9);
        place.SetUseAsGeofence(1);
        const Cint64 id = places.CreateNewUserPlaceId();
        place.SetItemId(id);
        places.AddUserPlace(id, place);
    }

    // Tools > Phonebook Sets... or Geofence Sets...: New, the item added,
    // Save, Close. The new set is selected and offers every item.
    void MakeSet(unsigned command, const char* name, const char* item)
    {
        std::vector<std::string> available, inSet;
        WhenModalIs<CSetSelectionDialog>([&](CSetSelectionDialog& dialog) {
            const auto& ui = dialog.GetControls();
            ui.newSet->click();
            ui.name->setText(name);
            ui.accept->click();
            for (int row = 0; row < ui.available->count(); ++row)
                available.push_back(ui.available->item(row)->text().toStdString());
            uitest::Shot(dialog, ("program-new-set-" + std::string(name) + "-" +
                                  idtest::InstallationName(GetParam()))
                                     .c_str());
            ui.available->setCurrentRow(0);
            ui.add->click();
            ui.save->click();
            for (int row = 0; row < ui.inSet->count(); ++row)
                inSet.push_back(ui.inSet->item(row)->text().toStdString());
            ui.close->click();
        });
        Choose(command);
        EXPECT_EQ(available, std::vector<std::string> {item});
        EXPECT_EQ(inSet, std::vector<std::string> {item});
    }

    // Group > Schedules...: a new schedule.
    void AddSchedule()
    {
        WhenModalIs<CLogScheduleCollectionDialog>([](CLogScheduleCollectionDialog& dialog) {
            WhenModalIs<CNewLogScheduleDialog>([](CNewLogScheduleDialog& editor) {
                editor.GetControls().name->setText(kSchedule);
                editor.accept();
            });
            dialog.GetControls().add->click();
            dialog.GetControls().close->click();
        });
        Choose(command::kSchedules);
    }

    // Group > Units...: a new unit on the schedule, given both sets.
    void AddUnit()
    {
        WhenModalIs<CVehicleCollectionDialog>([](CVehicleCollectionDialog& dialog) {
            WhenModalIs<CEditUnitZelkPrefsDialog>([](CEditUnitZelkPrefsDialog& editor) {
                using namespace uniteditor;
                programtest::EnterUnitIdentifier(editor, kUnit);
                programtest::EnterUnitDataNumber(editor, "07700900123").ScheduleList()->setCurrentText(kSchedule);
                for (E_SubPages kind : {ePhonebookPage, eGeofencePage}) {
                    auto& page = dynamic_cast<CEditUnitSetSubDialog&>(editor.Page(kind));
                    editor.ShowPage(&page);
                    page.SetList()->setCurrentText(kind == ePhonebookPage ? kPhonebookSet : kGeofenceSet);
                    if (!page.UseCheck()->isChecked()) page.UseCheck()->click();
                }
                editor.accept();
            });
            dialog.GetControls().add->click();
            dialog.GetControls().close->click();
        });
        Choose(command::kUnits);
    }

};

TEST_P(SetsSurviveARestartTest, SetsMadeInTheDialogsAndGivenToAUnitSurviveARestart)
{
    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();  // the start-up's "no modem" message
    AddPhonebookEntry();
    AddGeofencePlace();
    MakeSet(kPhonebookSetsMenu, kPhonebookSet, kEntry);
    MakeSet(kGeofenceSetsMenu, kGeofenceSet, kPlace);
    AddSchedule();
    AddUnit();
    if (HasFatalFailure()) return;
    EXPECT_EQ(m_boxes.Take(), std::vector<std::string> {});
    Close();

    // The restart: the program again, in a process of its own, over the
    // same folders.
    std::string output;
    EXPECT_EQ(programtest::RunThisTestProgram("*TheUnitsSetsAreThereAfterARestart*",
                                 {{kInstallationVariable, std::to_string(GetParam())},
                                  {kRootVariable, m_root.Folder().string()}},
                                 output),
              0)
        << output;
}

INSTANTIATE_TEST_SUITE_P(Installations, SetsSurviveARestartTest, ::testing::ValuesIn(idtest::kInstallations),
                         [](const auto& info) { return idtest::InstallationName(info.param); });

// The second half of the restart above, run by it in a process of its own
// (the installation number in the environment); skipped otherwise.
TEST_F(ProgramUserDataTest, DISABLED_TheUnitsSetsAreThereAfterARestart)
{
    const char* installation = std::getenv(kInstallationVariable);
    const char* root = std::getenv(kRootVariable);
    if (installation == nullptr || root == nullptr) {
        GTEST_SKIP() << "run by SetsMadeInTheDialogsAndGivenToAUnitSurviveARestart";
    }
    const std::uint32_t number = static_cast<std::uint32_t>(std::stoul(installation));
    ::setenv("KOVRA_HOME", root, 1);  // the first half's folders
    ::setenv("KOVRA_CONFIG_DIR", (fs::path(root) / "config").c_str(), 1);
    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();  // the start-up's "no modem" message
    const CVehicle* unit = Document().GetVehicleCollection()->GetVehicleWithId(kUnit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetLogScheduleName(), kSchedule);
    EXPECT_NE(Document().GetLogScheduleCollection()->GetScheduleWithName(kSchedule), nullptr);
    struct Expected {
        CSetCollection* sets;
        Cint64 given;
        const char* name;
        IOrbelCollection* items;
        const char* item;
    };
    const Expected expected[] = {
        {Document().GetPhonebookSetCollection(), unit->GetPhonebookSetId(), kPhonebookSet,
         Document().GetMasterPhonebook(), kEntry},
        {Document().GetGeofenceSetCollection(), unit->GetGeofenceSetId(), kGeofenceSet,
         Document().GetUserPlaceCollection(), kPlace},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        CSet* set = e.sets->GetSetByName(e.name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetSetId().GetHighPart(), number);
        EXPECT_EQ(e.given, set->GetSetId()) << "the unit's set";
        ASSERT_EQ(set->GetItems().size(), 1u);
        IOrbelCollectionItem* item = e.items->GetItemById(set->GetItems()[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemName(), e.item);
        EXPECT_EQ(item->GetItemId().GetHighPart(), number);
    }

    // Tools > Phonebook Sets...: a new set offers the entry the other holds.
    std::vector<std::string> available;
    WhenModalIs<CSetSelectionDialog>([&](CSetSelectionDialog& dialog) {
        const auto& ui = dialog.GetControls();
        ui.newSet->click();
        ui.name->setText("Fitters");
        ui.accept->click();
        for (int row = 0; row < ui.available->count(); ++row)
            available.push_back(ui.available->item(row)->text().toStdString());
        uitest::Shot(dialog, ("program-sets-after-restart-" + idtest::InstallationName(number)).c_str());
        ui.close->click();
    });
    Choose(kPhonebookSetsMenu);
    EXPECT_EQ(available, std::vector<std::string> {kEntry});
    EXPECT_EQ(m_boxes.Take(), std::vector<std::string> {});
}

// ---- a user place shown on the map ----

// Tools > User Defined Places...: the place chosen and Go; the main map
// centres on it.
TEST_F(ProgramUserDataTest, GoInTheUserPlaceListCentresTheMainMapOnThePlace)
{
    kovra_test::WriteProgramMaps(m_root.Folder());
    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();  // the start-up's "no modem" message
    CUserPlace place;
    place.SetMapLabelText(kPlace);
    place.SetLatitude(52.25);
    place.SetLongitude(-1.75);
    CUserPlaceCollection& places = *Document().GetUserPlaceCollection();
    const Cint64 id = places.CreateNewUserPlaceId();
    place.SetItemId(id);
    places.AddUserPlace(id, place);
    Choose(command::kMapScreen);
    const unsigned long wrongBefore = platform::WrongPayloadCount();
    CMainMapWindow* map = nullptr;  // not a QObject of its own class: found by its C++ type
    for (QWidget* widget : Frame().findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<CMainMapWindow*>(widget)) map = found;
    }
    ASSERT_NE(map, nullptr);

    WhenModalIs<CUserPlaceListDialog>([](CUserPlaceListDialog& dialog) {
        const auto& ui = dialog.GetControls();
        for (int row = 0; row < ui.list->GetItemCount(); ++row) {
            if (ui.list->GetItemText(row, 0) == kPlace) ui.list->SelectItem(row);
        }
        ui.go->click();
        ui.close->click();
    });
    Choose(kUserPlacesMenu);
    const platform::GeoPoint centre = map->View().Map().View().Centre();
    EXPECT_DOUBLE_EQ(centre.latitude, 52.25);
    EXPECT_DOUBLE_EQ(centre.longitude, -1.75);
    EXPECT_EQ(platform::WrongPayloadCount(), wrongBefore);
}

// ---- the tote's addresses at a start ----

// A unit saved with its last place: the started program's tote shows the
// place's time and its address, whether or not the address lookup's set-up
// (a first start builds its postcode database there) was over when the tote
// was filled.
TEST_F(ProgramUserDataTest, TheToteShowsASavedUnitsLastPlaceWithItsAddress)
{
    const CVehiclePos place(1.7179215, 52.6575703, 10, 90, CClock::GetUTCCurrentDateTime());
    {
        programtest::SavingHost host(m_root.Folder());
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        auto unit = std::make_unique<CVehicle>(kToteUnit, "07700900777");
        ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
        document.GetResourceCollection()->AssignVehicleCollection(document.GetVehicleCollection());
        document.GetResourceCollection()->Find(kToteUnit)->UpdateLatestPosition(place);
        ASSERT_TRUE(document.OnSaveDocument((m_root.Folder() / "Default.xxx").string()))
            << document.GetLastSaveError();
    }
    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();  // the start-up's "no modem" message

    CVehiclePos loaded;  // the place as the program read it back
    ASSERT_TRUE(Document().GetResourceCollection()->Find(kToteUnit)->GetLatestPosition(loaded));
    const std::string address = CPostCode(loaded.GetLatitude(), loaded.GetLongitude()).GetAddressPostCodeAndRoad();
    ASSERT_FALSE(address.empty());
    const std::string expected = loaded.GetLocalDateTimeStampString() + "    " + address;
    const auto shown = [&] {
        const auto* row = m_program->Tote()->View().Grid().FindVehicleInList(kToteUnit);
        return row != nullptr ? row->Data().SubItem(tote::s_iLastKnownColumn) : std::string("<no row>");
    };
    EXPECT_TRUE(programtest::PumpUntil([&] { return shown() == expected; }, std::chrono::seconds(120)))
        << "shown: " << shown() << "\nexpected: " << expected;
    Frame().ShowLeftPaneView(view::kTote);
    uitest::Shot(Frame(), "program-tote-last-place-with-address");
}

// ---- the user's geoset and a fresh install ----

TEST_F(ProgramUserDataTest, TheUsersGeosetKeepsATableWhoseFileIsMissingAfterTheClose)
{
    kovra_test::WriteProgramMaps(m_root.Folder());
    const fs::path geoset = m_root.Folder() / "Maps" / "MainMap.gst";
    std::string text = ReadText(geoset);
    const std::string missing = "\"\\TABLE\\3\\FILE\" = \"share\\gone.geojson\"\n";
    text.insert(text.find("end_metadata"), missing);
    std::ofstream(geoset, std::ios::binary) << text;

    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();
    Close();
    EXPECT_NE(ReadText(geoset).find(missing), std::string::npos) << ReadText(geoset);
    EXPECT_EQ(m_boxes.Take(), std::vector<std::string> {});
}

TEST_F(ProgramUserDataTest, AFreshInstallWithoutMapsClosesWithoutAMessage)
{
    Start();
    if (HasFatalFailure()) return;
    m_boxes.Take();  // the start-up's messages: no map, no modem
    Close();
    EXPECT_EQ(m_boxes.Take(), std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(m_root.Folder() / "Maps"));
}

}  // namespace user_data_cases
}  // namespace
}  // namespace kovra

// What the office changes reaches the unit on its next call: the real
// program, offscreen, over fresh folders, with one unit behind the unit
// simulator on a pseudo-terminal mapped as COM7. Driven as a user drives it:
// phonebook entries made in the master phonebook, two places made on the
// main map and used as geofences, a phonebook set and a geofence set made in
// the set editors and given to the unit in the unit editor; then the
// toolbar's Call with the unit selected in the tote. The unit (it reads the
// office's records by their byte layout) must take exactly those entries
// and geofences, keep the office's time stamps, and a second call must not
// send them again; a changed phonebook is sent again, the geofences are
// not; a changed geofence sends the geofences again, the phonebook not.
//
// The office lies east of UTC (Central European time), where the unit's
// settings keep local times an hour ahead of the stamps of the phonebook,
// the places and the sets.
//
// One program per process: each test here is its own ctest test. None
// waits for the scheduler: each call takes seconds.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/ModemThread.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/tests/ModalDriving.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramClicks.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"
#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "lumvex/dialogs/showposition/ShowPositionDialog.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/views/map/MainMapTypes.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "platform/ui/Edits.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SuperGridCtrl.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "tools/unitsim/UploadRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace upload_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;
using kovra_test::WhenModalIs;

constexpr const char* kUnit = "VAN1";
constexpr const char* kUnitNumber = "07700901001";
constexpr int kFixes = 3;
// The unit speaks phonebook and geofence uploads and the time-stamp protocol.
constexpr int kUploadCapabilities = 0x01 | 0x02 | 0x04;
constexpr auto kLimit = 120s;
constexpr const char* kOfficeZone = "CET-1CEST,M3.5.0,M10.5.0/3";
// The modem's waits shortened, so that each call and its hang-up take a second or two.
constexpr double kModemWaitScale = 0.1;
constexpr const char* kPhonebookSet = "Drivers";
constexpr const char* kGeofenceSet = "Sites";
constexpr const char* kCallOk = "Call Ok";
constexpr const char* kGeofenceChangeNote =
    "Changes will be uploaded to units having this as a Geofence\n when they are next called";

// A phonebook entry as the user types it, and the permissions ticked.
struct EntrySpec {
    const char* name;
    const char* number;
    std::vector<int> ticked;  // attribute boxes: 0 voice, 1 spot, 2 track, 3 SOS, 4 geofence
    std::uint8_t attributes;  // the byte the unit reads
};
const EntrySpec kEntries[] = {
    {"Dora", "+44 1632 960003", {0, 2, 4}, 0x0D},
    {"Eli", "07700900456", {1}, 0x02},
    {"Fay", "01632960777", {3}, 0x10},
};
const EntrySpec kLateEntry = {"Gus", "07700900999", {0}, 0x01};

// A place made on the map and used as a geofence, as the user fills it in.
struct PlaceSpec {
    const char* label;
    double latitude;
    double longitude;
    const char* radius;
    int enterLeave;  // 0 none, 1 enter, 2 leave, 3 both
    const char* threshold;
    QTime start, end;
    std::uint8_t days;   // ticked weekdays, bit 0 Sunday
    std::uint8_t flags;  // the flags byte the unit reads
};
const PlaceSpec kPlaces[] = {
    {"Quarry", 52.48, -1.9, "250", 1, "10", QTime(8, 30), QTime(17, 45), 0x3E, 0x07},
    {"Depot", 52.40, -1.5, "500", 3, "20", QTime(6, 0), QTime(22, 0), 0x7F, 0x0F},
};

class ProgramUploadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
        if (const char* zone = std::getenv("TZ")) m_oldZone = zone;
        ::setenv("TZ", kOfficeZone, 1);  // the program takes its zone from here as it starts
        ::tzset();
    }

    void TearDown() override
    {
        EndRun(m_program, m_sim);
        drevant::CModemThread::SetWaitScale(1.0);
        if (m_oldZone) {
            ::setenv("TZ", m_oldZone->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // The default document with the unit and the modem on COM7 active.
    void SaveDocumentWithTheUnit()
    {
        // A unit that takes uploads: an own GSM unit called by its primary office.
        SaveDocumentWithUnit(m_root.Folder(), kUnit, kUnitNumber, [](CVehicle& unit) {
            unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
            unit.SetMultipleBaseStationMode(CVehicle::ePrimary);
        });
    }

    void StartOffice()
    {
        SaveDocumentWithTheUnit();
        if (HasFatalFailure()) return;
        m_sim = StartSimulatorIn(m_root.Folder(), kPort,
                                 std::string(kQuickLine) + "unit " + kUnitNumber + " seed=1 session=" +
                                     std::to_string(kFixes) + " caps=" + std::to_string(kUploadCapabilities) + "\n");
        ASSERT_TRUE(m_sim && m_sim->Ready());
        m_boxes = std::make_unique<BoxAnswerer>(TestName());
        drevant::CModemThread::SetWaitScale(kModemWaitScale);
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {});
    }

    CMainFrame& Frame() { return *m_program->Frame(); }
    drevant::COrbelDoc& Document() { return *m_program->Document(); }
    CResourceCollection& Resources() { return *Document().GetResourceCollection(); }
    std::string Transcript() { return ReadText(m_root.Folder() / "sim-run" / "transcript.txt"); }

    // What the office and the simulator did, for a failure's message.
    std::string Evidence() { return ReadText(m_root.Folder() / "Kovra.log") + "\nsimulator:\n" + Transcript(); }

    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        EXPECT_TRUE(PumpUntil(condition, kLimit)) << what << " did not happen\n" << Evidence();
    }

    // Chooses the menu's command, as a click on it does.
    void Choose(unsigned command) { ChooseCommand(Frame(), command); }

    // Tools > Master Phonebook: the entries added, their permissions ticked.
    void AddPhonebookEntries(std::vector<EntrySpec> entries)
    {
        WhenModalIs<CMasterPhonebookDlg>([entries](CMasterPhonebookDlg& dialog) {
            const auto& ui = dialog.GetControls();
            if (!dialog.IsExpanded()) ui.expander->click();
            for (const EntrySpec& entry : entries) {
                ui.shortName->setText(entry.name);
                ui.number->setText(entry.number);
                for (QCheckBox* box : ui.attribute) {
                    if (box->isChecked()) box->click();
                }
                for (int box : entry.ticked) ui.attribute[box]->click();
                ui.add->click();
            }
            uitest::Shot(dialog, "uploads-master-phonebook");
            ui.close->click();
        });
        Choose(kMasterPhonebookMenu);
    }

    // On the main map: the right-click menu's "Show Location..." at the
    // place, "Label", then the place's editor filled in and OK.
    void AddGeofencePlace(const PlaceSpec& spec)
    {
        CMainMapWindow* map = nullptr;  // found by its C++ type: no meta-object of its own
        for (QWidget* widget : Frame().findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<CMainMapWindow*>(widget)) map = found;
        }
        ASSERT_NE(map, nullptr);
        std::unique_ptr<QMenu> menu(map->CreateContextMenu(spec.longitude, spec.latitude));
        ASSERT_NE(menu, nullptr);
        QAction* showLocation = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->data().toUInt() == mainmap::kCmdShowLocation) showLocation = action;
        }
        ASSERT_NE(showLocation, nullptr);
        bool edited = false;
        WhenModalIs<CShowPositionDialog>([&edited, spec](CShowPositionDialog& position) {
            WhenModalIs<CUserPlaceDialog>([&edited, spec](CUserPlaceDialog& editor) {
                const auto& ui = editor.GetControls();
                if (!editor.IsExpanded()) ui.expander->click();
                ui.mapLabel->setText(spec.label);
                if (!ui.useAsGeofence->isChecked()) ui.useAsGeofence->click();
                ui.geofenceRadius->setText(spec.radius);
                ui.enterLeave[spec.enterLeave]->click();
                ui.start->setTime(spec.start);
                ui.end->setTime(spec.end);
                for (int day = 0; day < 7; ++day) {
                    if (ui.weekdays[day]->isChecked() != ((spec.days >> day & 1) != 0)) ui.weekdays[day]->click();
                }
                if (ui.firstActivation->isChecked()) ui.firstActivation->click();
                ui.threshold->setText(spec.threshold);
                ui.sms[2]->click();  // don't send
                uitest::Shot(editor, ("uploads-place-" + std::string(spec.label)).c_str());
                ui.ok->click();
                edited = true;
            });
            position.GetControls().label->click();
        });
        showLocation->trigger();
        EXPECT_TRUE(edited);
    }

    // Tools > Phonebook Sets... or Geofence Sets...: a new set holding
    // every item offered, saved.
    void MakeSet(unsigned command, const char* name)
    {
        WhenModalIs<CSetSelectionDialog>([name](CSetSelectionDialog& dialog) {
            const auto& ui = dialog.GetControls();
            ui.newSet->click();
            ui.name->setText(name);
            ui.accept->click();
            while (ui.available->count() > 0) {
                ui.available->setCurrentRow(0);
                ui.add->click();
            }
            ui.save->click();
            uitest::Shot(dialog, ("uploads-set-" + std::string(name)).c_str());
            ui.close->click();
        });
        Choose(command);
    }

    // Tools > Phonebook Sets...: the late entry added to the set, saved.
    void AddToPhonebookSet(const char* entry)
    {
        WhenModalIs<CSetSelectionDialog>([entry](CSetSelectionDialog& dialog) {
            const auto& ui = dialog.GetControls();
            for (int row = 0; row < ui.sets->GetItemCount(); ++row) {
                if (ui.sets->GetItemText(row, 0) == kPhonebookSet) ui.sets->SelectItem(row);
            }
            const auto found = ui.available->findItems(entry, Qt::MatchExactly);
            if (!found.isEmpty()) {
                ui.available->setCurrentItem(found.front());
                ui.add->click();
            }
            ui.save->click();
            ui.close->click();
        });
        Choose(kPhonebookSetsMenu);
    }

    // Tools > User Defined Places...: the place edited, its geofence radius changed.
    void ChangeGeofenceRadius(const char* label, const char* radius)
    {
        bool edited = false;
        WhenModalIs<CUserPlaceListDialog>([&edited, label, radius](CUserPlaceListDialog& dialog) {
            const auto& ui = dialog.GetControls();
            for (int row = 0; row < ui.list->GetItemCount(); ++row) {
                if (ui.list->GetItemText(row, 0) == label) ui.list->SelectItem(row);
            }
            WhenModalIs<CUserPlaceDialog>([&edited, radius](CUserPlaceDialog& editor) {
                editor.GetControls().geofenceRadius->setText(radius);
                editor.GetControls().ok->click();
                edited = true;
            });
            ui.edit->click();
            ui.close->click();
        });
        Choose(kUserPlacesMenu);
        EXPECT_TRUE(edited);
    }

    // Group > Units...: the unit edited, given both sets.
    void GiveTheUnitBothSets()
    {
        WhenModalIs<CVehicleCollectionDialog>([](CVehicleCollectionDialog& dialog) {
            WhenModalIs<CEditUnitZelkPrefsDialog>([](CEditUnitZelkPrefsDialog& editor) {
                using namespace uniteditor;
                for (E_SubPages kind : {ePhonebookPage, eGeofencePage}) {
                    auto& page = dynamic_cast<CEditUnitSetSubDialog&>(editor.Page(kind));
                    editor.ShowPage(&page);
                    page.SetList()->setCurrentText(kind == ePhonebookPage ? kPhonebookSet : kGeofenceSet);
                    if (!page.UseCheck()->isChecked()) page.UseCheck()->click();
                    uitest::Shot(editor, kind == ePhonebookPage ? "uploads-unit-phonebook" : "uploads-unit-geofences");
                }
                editor.accept();
            });
            auto& list = *dialog.GetControls().list;
            for (int row = 0; row < list.GetItemCount(); ++row) {
                if (list.GetItemText(row, 0) == kUnit) list.SelectItem(row);
            }
            dialog.GetControls().edit->click();
            dialog.GetControls().close->click();
        });
        Choose(command::kUnits);
    }

    // The tote shown, the unit selected in it, the toolbar's Call clicked;
    // returns once the call ended.
    void CallFromTheToolbar()
    {
        auto* bar = Frame().findChild<QToolBar*>("MainToolBar");
        ASSERT_NE(bar, nullptr);
        const auto button = [&](unsigned command) {
            return qobject_cast<QToolButton*>(bar->widgetForAction(Frame().Action(command)));
        };
        QTest::mouseClick(button(command::kToteScreen), Qt::LeftButton);
        ClickToteRow(Frame(), kUnit);
        if (HasFatalFailure()) return;
        QToolButton* call = button(tote::kCmdCallUnitNow);
        ASSERT_NE(call, nullptr);
        WaitFor([&] { return call->isEnabled(); }, "the toolbar's Call following the selection");
        const COleDateTime before = LastHangUp();
        QTest::mouseClick(call, Qt::LeftButton);
        WaitFor(
            [&] {
                const COleDateTime hangup = LastHangUp();
                return hangup.GetStatus() == COleDateTime::valid && hangup != before &&
                       !Resources().Find(kUnit)->IsCallInProgress();
            },
            "the unit's call ending");
    }

    // The hang-up time of the unit's last call; invalid before any.
    COleDateTime LastHangUp()
    {
        COleDateTime hangup;
        NPhoneGlobals::E_OutboundCallCompletionType completion {};
        std::uint8_t tries = 0;
        if (!Resources().GetLatestCallInfo(kUnit, hangup, completion, tries)) return COleDateTime();
        return hangup;
    }

    // What the unit wrote it took, in order: the lines "unit <number> took <what> <text>".
    std::vector<std::string> Took(const std::string& what)
    {
        const std::string prefix = "unit " + std::string(kUnitNumber) + " took " + what + " ";
        std::vector<std::string> taken;
        std::istringstream lines(Transcript());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(prefix);
            if (at != std::string::npos) taken.push_back(line.substr(at + prefix.size()));
        }
        return taken;
    }

    // The tote's completion text of the unit's last call.
    std::string CompletionShown()
    {
        const auto* row = m_program->Tote()->View().Grid().FindVehicleInList(kUnit);
        return row != nullptr ? row->Data().SubItem(tote::s_iLastCallCompletionColumn) : "<no row>";
    }

    std::optional<std::string> m_oldZone;
    CTemporaryDataRoot m_root {"kovra-uploads"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<BoxAnswerer> m_boxes;
    std::unique_ptr<COrbelApp> m_program;
};

// The geofence the unit must read for a place: the values the user gave,
// in the record's units, under the short identifier the office gave it.
unitsim::UploadedGeofence ExpectedGeofence(const PlaceSpec& spec, int shortId)
{
    unitsim::UploadedGeofence fence;
    fence.id = static_cast<std::uint8_t>(shortId);
    fence.flags = spec.flags;
    fence.threshold = static_cast<std::uint8_t>(std::stoi(spec.threshold));
    fence.description = spec.label;
    fence.radius = static_cast<std::uint16_t>(std::stoi(spec.radius));
    fence.latitude = static_cast<std::int32_t>(std::trunc(NOrbelMetrics::DegreesToRadians(spec.latitude) * 1e8));
    fence.longitude = static_cast<std::int32_t>(std::trunc(NOrbelMetrics::DegreesToRadians(spec.longitude) * 1e8));
    fence.startMinutes = static_cast<std::uint16_t>(spec.start.hour() * 60 + spec.start.minute());
    fence.endMinutes = static_cast<std::uint16_t>(spec.end.hour() * 60 + spec.end.minute());
    fence.days = spec.days;
    return fence;
}

std::string ExpectedEntry(const EntrySpec& spec)
{
    return unitsim::Describe(unitsim::UploadedPhonebookEntry {spec.attributes, spec.name, spec.number});
}

TEST_F(ProgramUploadsTest, GeofencesAndPhonebookGivenInTheDialogsReachTheUnitOnItsNextCallOnce)
{
    StartOffice();
    if (HasFatalFailure()) return;
    AddPhonebookEntries({std::begin(kEntries), std::end(kEntries)});
    Frame().ShowLeftPaneView(view::kMainMap);
    for (const PlaceSpec& place : kPlaces) AddGeofencePlace(place);
    if (HasFatalFailure()) return;
    MakeSet(kPhonebookSetsMenu, kPhonebookSet);
    MakeSet(kGeofenceSetsMenu, kGeofenceSet);
    GiveTheUnitBothSets();
    if (HasFatalFailure()) return;
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {});

    // The first call: the unit takes the set's entries and geofences, in set order.
    CallFromTheToolbar();
    if (HasFatalFailure()) return;
    CSet* entries = Document().GetPhonebookSetCollection()->GetSetByName(kPhonebookSet);
    CSet* fences = Document().GetGeofenceSetCollection()->GetSetByName(kGeofenceSet);
    ASSERT_NE(entries, nullptr);
    ASSERT_NE(fences, nullptr);
    std::vector<std::string> expectedEntries;
    for (const Cint64& id : entries->GetItems()) {
        IOrbelCollectionItem* entry = Document().GetMasterPhonebook()->GetItemById(id);
        ASSERT_NE(entry, nullptr);
        for (const EntrySpec& spec : kEntries) {
            if (entry->GetItemName() == spec.name) expectedEntries.push_back(ExpectedEntry(spec));
        }
    }
    EXPECT_EQ(expectedEntries.size(), std::size(kEntries));
    ASSERT_EQ(Took("phonebook entry"), expectedEntries) << Evidence();

    CVehicle* unit = Document().GetVehicleCollection()->GetVehicleWithId(kUnit);
    ASSERT_NE(unit, nullptr);
    std::vector<std::string> expectedFences;
    int shortId = 0;
    for (const Cint64& id : fences->GetItems()) {
        IOrbelCollectionItem* place = Document().GetUserPlaceCollection()->GetItemById(id);
        ASSERT_NE(place, nullptr);
        ++shortId;
        // The office keeps the short identifier it gave the place, to name the unit's geofence events.
        EXPECT_EQ(unit->GetGeofenceCrossReference().GetShortGeofenceId(id), shortId) << place->GetItemName();
        for (const PlaceSpec& spec : kPlaces) {
            if (place->GetItemName() == spec.label) expectedFences.push_back(unitsim::Describe(ExpectedGeofence(spec, shortId)));
        }
    }
    EXPECT_EQ(expectedFences.size(), std::size(kPlaces));
    EXPECT_EQ(Took("geofence"), expectedFences);
    // The unit kept the office's time stamps; the call was whole.
    const std::string transcript = Transcript();
    for (const char* kind : {"phonebook", "geofences"}) {
        EXPECT_NE(transcript.find("unit " + std::string(kUnitNumber) + " keeps " + kind + " time stamp"),
                  std::string::npos)
            << kind;
    }
    EXPECT_EQ(CompletionShown(), kCallOk);
    uitest::Shot(Frame(), "uploads-after-first-call");

    // The second call: nothing changed, nothing is sent again.
    CallFromTheToolbar();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Took("phonebook entry"), expectedEntries);
    EXPECT_EQ(Took("geofence"), expectedFences);
    EXPECT_EQ(CompletionShown(), kCallOk);

    // A new entry in the unit's phonebook set: the third call sends the
    // phonebook again, whole; the geofences stay as they were.
    AddPhonebookEntries({kLateEntry});
    AddToPhonebookSet(kLateEntry.name);
    CallFromTheToolbar();
    if (HasFatalFailure()) return;
    std::vector<std::string> expectedAfterChange = expectedEntries;
    expectedAfterChange.insert(expectedAfterChange.end(), expectedEntries.begin(), expectedEntries.end());
    expectedAfterChange.push_back(ExpectedEntry(kLateEntry));
    EXPECT_EQ(Took("phonebook entry"), expectedAfterChange);
    EXPECT_EQ(Took("geofence"), expectedFences);
    EXPECT_EQ(CompletionShown(), kCallOk);

    // A geofence's radius changed: the fourth call sends the geofences
    // again, whole and under the same short identifiers; the phonebook stays.
    PlaceSpec wider = kPlaces[0];
    wider.radius = "300";
    ChangeGeofenceRadius(wider.label, wider.radius);
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {kGeofenceChangeNote});
    CallFromTheToolbar();
    if (HasFatalFailure()) return;
    std::vector<std::string> expectedAfterMove = expectedFences;
    shortId = 0;
    for (const Cint64& id : fences->GetItems()) {
        ++shortId;
        const std::string label = Document().GetUserPlaceCollection()->GetItemById(id)->GetItemName();
        const PlaceSpec& spec = label == wider.label ? wider : kPlaces[1];
        expectedAfterMove.push_back(unitsim::Describe(ExpectedGeofence(spec, shortId)));
    }
    EXPECT_EQ(Took("geofence"), expectedAfterMove);
    EXPECT_EQ(Took("phonebook entry"), expectedAfterChange);
    EXPECT_EQ(CompletionShown(), kCallOk);
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {kGeofenceChangeNote});
}

}  // namespace upload_cases
}  // namespace
}  // namespace kovra

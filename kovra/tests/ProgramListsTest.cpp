// The program's Group menu lists and the facade's edit requests over the
// running program's document: Units and Schedules open their lists on the
// document's units and schedules, a unit deleted in the list leaves the
// document, and a request to edit a unit or a schedule from another window
// opens its editor on the stored one.
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/tests/DroppedMessages.h"
#include "kovra/tests/ModalDriving.h"
#include "kovra/tests/ProgramMaps.h"
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kovra {
namespace {

using kovra_test::WhenModalIs;

std::vector<std::string> Column0(QTreeWidget& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts.push_back(list.topLevelItem(row)->text(0).toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

class ProgramListsTest : public ::testing::Test {
protected:
    ProgramListsTest()
    {
        uitest::App();
        kovra_test::WriteProgramMaps(root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    // Starts the program past its "no modem" message, with units U1 on
    // "Nights" and U2 on "Default" known to the scheduler.
    void Start()
    {
        uitest::WhenModal([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
        });
        program.emplace(QStringList {"kovra"});
        ASSERT_EQ(program->Start(), std::nullopt);
        drevant::COrbelDoc& document = Document();
        auto nights = std::make_unique<CLogSchedule>();
        nights->SetScheduleName("Nights");
        document.GetLogScheduleCollection()->AddSchedule(nights);
        for (const auto& [id, schedule] : {std::pair {"U1", "Nights"}, std::pair {"U2", "Default"}}) {
            auto unit = std::make_unique<CVehicle>(id, std::string("0770090010") + id[1]);
            unit->SetLogScheduleName(schedule);
            document.GetVehicleCollection()->AddVehicle(unit);
        }
        drevant::CDrevant::GetInstance().NotifyVehicleCollectionChanged(false);
    }
    void TearDown() override
    {
        if (!program || program->Frame() == nullptr) return;
        EXPECT_TRUE(program->CloseUnattended());
        program->Exit();
        programtest::ExpectNoDroppedMessage();
    }
    CMainFrame& Frame() { return *program->Frame(); }
    drevant::COrbelDoc& Document() { return *program->Document(); }

    CTemporaryDataRoot root {"kovra-lists"};
    std::optional<COrbelApp> program;
};

TEST_F(ProgramListsTest, UnitsListsTheDocumentsUnitsAndADeletionLeavesTheDocument)
{
    Start();
    ASSERT_TRUE(Frame().Action(command::kUnits)->isEnabled());
    std::vector<std::string> shown, afterDelete;
    WhenModalIs<CVehicleCollectionDialog>([&](CVehicleCollectionDialog& dialog) {
        QTreeWidget& list = *dialog.GetControls().list;
        shown = Column0(list);
        uitest::Shot(dialog, "program-units");
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            if (list.topLevelItem(row)->text(0) == "U2") list.setCurrentItem(list.topLevelItem(row));
        WhenModalIs<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        dialog.GetControls().remove->click();
        afterDelete = Column0(list);
        dialog.GetControls().close->click();
    });
    EXPECT_TRUE(Frame().RunCommand(command::kUnits));
    EXPECT_EQ(shown, (std::vector<std::string> {"U1", "U2"}));
    EXPECT_EQ(afterDelete, (std::vector<std::string> {"U1"}));
    EXPECT_EQ(Document().GetVehicleCollection()->GetVehicleWithId("U2"), nullptr);
    EXPECT_EQ(drevant::CDrevant::GetInstance().GetResourceCollection()->Find("U2"), nullptr);

    // The list gave the units back: closing saves the document without U2.
    ASSERT_TRUE(program->CloseUnattended());
    program->Exit();
    program.reset();
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc saved(host, nullptr);
    ASSERT_TRUE(saved.OnOpenDocument((root.Folder() / "Default.xxx").string()));
    EXPECT_NE(saved.GetVehicleCollection()->GetVehicleWithId("U1"), nullptr);
    EXPECT_EQ(saved.GetVehicleCollection()->GetVehicleWithId("U2"), nullptr);
}

TEST_F(ProgramListsTest, SchedulesListsTheDocumentsSchedules)
{
    Start();
    ASSERT_TRUE(Frame().Action(command::kSchedules)->isEnabled());
    std::vector<std::string> shown;
    WhenModalIs<CLogScheduleCollectionDialog>([&](CLogScheduleCollectionDialog& dialog) {
        shown = Column0(*dialog.GetControls().list);
        dialog.GetControls().close->click();
    });
    EXPECT_TRUE(Frame().RunCommand(command::kSchedules));
    EXPECT_EQ(shown, (std::vector<std::string> {"Nights"}));
}

// Another window (the tote, the map) asks the frame to edit a unit or its
// schedule; the editor opens on the stored one.
TEST_F(ProgramListsTest, EditRequestsOpenTheEditorsOnTheStoredUnitAndSchedule)
{
    Start();
    struct Case {
        platform::AppMessage request;
        std::string title;
    };
    const std::vector<Case> cases = {
        {platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_UNIT>(std::string("U1")), "Edit Unit: U1"},
        {platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(std::string("U1")), "Edit Call Schedule: Nights"},
        {platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(std::string("Nights"), 0, 1),
         "Edit Call Schedule: Nights"},
    };
    for (const Case& c : cases) {
        std::string title;
        WhenModalIs<QDialog>([&](QDialog& editor) {
            title = editor.windowTitle().toStdString();
            editor.accept();
        });
        Frame().Messages().Send(c.request);
        EXPECT_EQ(title, c.title);
    }
    // Accepted unchanged, both are still stored as they were.
    EXPECT_EQ(Document().GetVehicleCollection()->GetVehicleWithId("U1")->GetLogScheduleName(), "Nights");
    EXPECT_NE(Document().GetLogScheduleCollection()->GetScheduleWithName("Nights"), nullptr);
}

// The unit editor's "New Schedule" asks through the relay (0x81E5); the
// frame hands it to the facade, whose schedule editor stores the new
// schedule in the document and answers its name.
TEST_F(ProgramListsTest, TheUnitEditorsNewScheduleRequestStoresTheScheduleAndAnswersItsName)
{
    Start();
    auto created = std::make_shared<std::string>();
    WhenModalIs<QDialog>([&](QDialog& unitEditor) {
        WhenModalIs<CNewLogScheduleDialog>([](CNewLogScheduleDialog& editor) { editor.accept(); });
        drevant::CDrevant::GetInstance().SendWindowsMessage(
            platform::MakeMessage<platform::WM_APP_CREATE_NEW_SCHEDULE>(created));
        unitEditor.reject();
    });
    Frame().Messages().Send(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_UNIT>(std::string("U1")));
    EXPECT_EQ(*created, "Schedule1");
    EXPECT_NE(Document().GetLogScheduleCollection()->GetScheduleWithName("Schedule1"), nullptr);
}

// The unit editor's phonebook and geofence pages edit their sets in the
// facade's set editors.
TEST_F(ProgramListsTest, TheUnitEditorsSetPagesOpenTheSetEditors)
{
    Start();
    using Kind = CEditUnitZelkPrefsDialog::SetKind;
    std::vector<std::string> titles;
    WhenModalIs<CEditUnitZelkPrefsDialog>([&](CEditUnitZelkPrefsDialog& unitEditor) {
        for (Kind kind : {Kind::Phonebook, Kind::Geofence}) {
            WhenModalIs<CSetSelectionDialog>([&](CSetSelectionDialog& sets) {
                titles.push_back(sets.windowTitle().toStdString());
                sets.reject();
            });
            ASSERT_TRUE(unitEditor.GetServices().editSet);
            unitEditor.GetServices().editSet(kind, Cint64(0));
        }
        unitEditor.reject();
    });
    Frame().Messages().Send(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_UNIT>(std::string("U1")));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(titles[0].find("Phonebook"), std::string::npos) << titles[0];
    EXPECT_NE(titles[1].find("Geofence"), std::string::npos) << titles[1];
}

}  // namespace
}  // namespace kovra

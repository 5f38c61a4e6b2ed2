/*
 * Drives the set selection dialog through its widgets, using geofence places as the items. The
 * fixture fills the two collections with four places and two sets, North holding Depot and East
 * empty, and Open shows a dialog with North selected. The tests then click buttons and move rows
 * between the two lists, and compare the widgets, the stored sets and the recorded messages. The
 * dialog is given pointers to the fixture's collections, so each test keeps it in a local variable
 * that is destroyed before them.
 */
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/ui/ListBoxPair.h"
#include "platform/ui/ListCtrl.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/tests/ids/InstallationNumbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::ui::CListBoxPair;

namespace {

// Each case runs under an installation number whose top bit is clear and
// one whose top bit is set (every id negative as a signed number).
class SetSelectionDialogTest : public ::testing::TestWithParam<std::uint32_t>, public uitest::WithApp {
protected:
    SetSelectionDialogTest()
    {
        // The high part is set before any id is created, so the ids made below carry the
        // installation number.
        places.SetHighPart(GetParam());
        sets.SetHighPart(GetParam());
        for (const char* label : {"Depot", "quarry", "Port", "Bridge"}) {
            CUserPlace place;
            place.SetMapLabelText(label);
            place.SetUseAsGeofence(1);
            // The id goes both into the place and into the AddUserPlace call, so the two have to
            // match. Creation order makes ids[0] Depot and ids[3] Bridge, while the lists show the
            // places sorted by name.
            ids.push_back(places.CreateNewUserPlaceId());
            place.SetItemId(ids.back());
            places.AddUserPlace(ids.back(), place);
        }
        CSet set;
        set.SetSetName("North");
        set.InsertItem(ids[0], false);
        north = sets.AddSet(set);
        CSet other;
        other.SetSetName("East");
        east = sets.AddSet(other);
    }

    // The setters come before show(), since a dialog shown without its title stays empty. The
    // default limit leaves ample room for the four places, so only a test that passes its own
    // limit reaches it.
    std::unique_ptr<CSetSelectionDialog> Open(long limit = 1288)
    {
        auto dialog = std::make_unique<CSetSelectionDialog>();
        dialog->SetCollections(&places, &sets);
        dialog->SetDialogTitle("Geofence");
        dialog->SetItemsName("Geofences");
        dialog->SetMaxUploadBytes(limit);
        dialog->SetSelectedSet(north);
        dialog->show();
        return dialog;
    }

    uitest::TempConfig config;
    settingstest::RecordedMessages messages;
    CUserPlaceCollection places;
    CSetCollection sets;
    std::vector<Cint64> ids;
    Cint64 north;
    Cint64 east;
};

TEST_P(SetSelectionDialogTest, OpensOnThePreselectedSetWithTheNounInItsLabels)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    EXPECT_EQ(dialog->windowTitle(), "Geofence Set Selection");
    EXPECT_EQ(ui.sets->GetColumnTitle(0), "Geofence Set Name");
    EXPECT_EQ(ui.availableLabel->text(), "Geofences Availiable:");
    EXPECT_EQ(ui.inSetLabel->text(), "Geofences In Set:");
    EXPECT_EQ(ui.sets->GetItemText(ui.sets->GetSelectedItem(), 0), "North");
    // Column 1 holds the number of items in the set.
    EXPECT_EQ(ui.sets->GetItemText(ui.sets->GetSelectedItem(), 1), "1");
    EXPECT_EQ(ui.name->text(), "North");
    auto& pair = dialog->GetPair();
    EXPECT_EQ(pair.GetText(CListBoxPair::Right, 0), "Depot");
    EXPECT_EQ(pair.GetCount(CListBoxPair::Left), 3);
    EXPECT_EQ(pair.GetText(CListBoxPair::Left, 2), "quarry") << "sorted without regard to case";
    EXPECT_FALSE(ui.save->isEnabled());
    EXPECT_FALSE(ui.name->isEnabled());
    // The installation is part of the picture's name, so the parameterised runs don't overwrite
    // each other's picture.
    uitest::Shot(*dialog, ("sets-geofence-" + idtest::InstallationName(GetParam())).c_str());
}

TEST_P(SetSelectionDialogTest, WithoutATitleTheDialogShowsNothing)
{
    CSetSelectionDialog dialog;
    dialog.SetCollections(&places, &sets);
    dialog.show();
    EXPECT_EQ(dialog.GetControls().sets->GetItemCount(), 0);
    EXPECT_EQ(dialog.GetControls().sets->GetColumnCount(), 0);
}

TEST_P(SetSelectionDialogTest, MovesEnableSaveAndUndoAndSaveStoresTheListOrder)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    auto& pair = dialog->GetPair();
    pair.MoveItem(CListBoxPair::Left, 0);  // Bridge
    EXPECT_TRUE(ui.save->isEnabled());
    EXPECT_TRUE(ui.undo->isEnabled());

    ui.undo->click();
    // Undo reloads the stored set, which still holds only Depot.
    EXPECT_EQ(pair.GetCount(CListBoxPair::Right), 1);
    EXPECT_FALSE(ui.save->isEnabled());

    pair.MoveItem(CListBoxPair::Left, 0);
    ui.save->click();
    // Items are stored in the order of the list, not of the moves: Bridge was added last but sorts
    // before Depot.
    EXPECT_EQ(sets.GetSet(north)->GetItems(), (std::vector<Cint64> {ids[3], ids[0]}));
    EXPECT_EQ(ui.sets->GetItemText(ui.sets->GetSelectedItem(), 1), "2");
    EXPECT_FALSE(ui.save->isEnabled());
    EXPECT_TRUE(messages.Take().empty());
}

TEST_P(SetSelectionDialogTest, CloseAfterMovesAsksAndEscapeDoesNot)
{
    auto dialog = Open();
    dialog->GetPair().MoveItem(CListBoxPair::Left, 1);
    // The answer is queued first because click() runs the whole question before it returns.
    messages.Answer(platform::MessageAnswer::No);
    dialog->GetControls().close->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Abandon changes?"});
    EXPECT_TRUE(dialog->isVisible());
    // Qt calls reject() on Escape. The dialog closes without a question, and its result is still
    // Accepted.
    dialog->reject();
    EXPECT_TRUE(messages.Take().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_P(SetSelectionDialogTest, OverTheLimitTheSetIsSavedButTheDialogIsHeld)
{
    auto dialog = Open(40);  // Depot and Port take 23 + 22 bytes
    const auto& ui = dialog->GetControls();
    // Depot and Port together need 45 bytes against the limit of 40. The message doesn't undo the
    // save, so both places are in the stored set.
    dialog->GetPair().MoveItem(CListBoxPair::Left, 1);  // Port
    ui.save->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Too many entries in set to upload, delete one or more"});
    EXPECT_EQ(sets.GetSet(north)->GetNumberOfItems(), 2);
    for (QWidget* w : std::initializer_list<QWidget*> {ui.close, ui.sets, ui.newSet, ui.renameSet, ui.copySet, ui.deleteSet}) {
        EXPECT_FALSE(w->isEnabled());
    }
    // Escape is held back as well, with a message of its own.
    dialog->reject();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Your Set still has too many entries\nPlease remove some."});
    EXPECT_TRUE(dialog->isVisible());

    // Row 0 is Depot. Port alone needs 22 bytes, so the next save passes and Close is enabled
    // again.
    dialog->GetPair().MoveItem(CListBoxPair::Right, 0);
    ui.save->click();
    EXPECT_TRUE(ui.close->isEnabled());
}

TEST_P(SetSelectionDialogTest, NewSetThroughTheButtonsAndARefusedName)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    ui.newSet->click();
    EXPECT_EQ(ui.nameLabel->text(), "New Set Name:");
    EXPECT_TRUE(ui.name->isEnabled());
    EXPECT_EQ(ui.name->text(), "");
    EXPECT_FALSE(ui.available->isEnabled());
    ui.name->setText("East");
    ui.accept->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Already have set of this name"});
    EXPECT_EQ(sets.GetNumberInCollection(), 2);
    // The refusal also ends the action, so New has to be clicked again before another name can be
    // tried.
    EXPECT_EQ(ui.nameLabel->text(), "Set Name:");

    ui.newSet->click();
    ui.name->setText("West");
    ui.accept->click();
    EXPECT_EQ(ui.sets->GetItemText(ui.sets->GetSelectedItem(), 0), "West");
    // A new set starts empty, which leaves all four places available.
    EXPECT_EQ(dialog->GetPair().GetCount(CListBoxPair::Left), 4);
}

// The generated names must be unique and hold only characters that GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(Installations, SetSelectionDialogTest, ::testing::ValuesIn(idtest::kInstallations),
                         [](const auto& info) { return idtest::InstallationName(info.param); });

}  // namespace

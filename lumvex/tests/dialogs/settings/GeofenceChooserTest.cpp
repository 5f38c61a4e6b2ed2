/*
 * Tests how geofences are picked from a source upload and copied to a target, first on
 * CGeofenceChoice alone and then through CSelectGeofencesDialog. The fixture fills the source with
 * three circles whose ids are 4, 5 and 6, so row n stands for id n + 4 and the tests can tell from
 * an id which row was copied. The dialog tests drive the real controls and then read the target,
 * the interval and the recorded messages.
 */
#include "lumvex/dialogs/settings/sets/GeofenceChoice.h"
#include "lumvex/dialogs/settings/sets/SelectGeofencesDialog.h"

#include "comms/sms/GeofenceUpload.h"
#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/ui/ListCtrl.h"
#include "shared/places/UserPlace.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A source upload of three circles, as a unit's build would give it.
void FillSource(CGeofenceUpload& source)
{
    // The collection is created before any entry is added, here and wherever a test fills an
    // upload itself.
    source.CreateGeofenceMessagesCollection();
    const char* labels[] = {"Depot", "Quarry", "Port"};
    std::uint8_t id = 4;
    for (const char* label : labels) {
        CUserPlace place;
        place.SetMapLabelText(label);
        // Uses the id before the increment in BuildHeader below, so the radii are 400, 500 and
        // 600.
        place.SetGeofenceRadius(100 * id);
        place.SetUseAsGeofence(1);
        source.AddGeofenceEntry(new CGsmUploadGeofenceHeader(CGeofenceUpload::BuildHeader(place, id++)));
    }
}

// The uploads are members and the dialogs are locals of the tests, so a dialog is gone before the
// uploads it was given.
class GeofenceChooserTest : public ::testing::Test, public uitest::WithApp {
protected:
    GeofenceChooserTest() { FillSource(source); }
    uitest::TempConfig config;
    settingstest::RecordedMessages messages;
    CGeofenceUpload source;
    CGeofenceUpload target;
};

TEST_F(GeofenceChooserTest, RowsComeFromTheSourceInUploadOrder)
{
    CGeofenceChoice choice(source);
    ASSERT_EQ(choice.GetRows().size(), 3u);
    const CGsmUploadGeofenceHeader* second = source.GetGeofenceEntry(1);
    EXPECT_EQ(choice.GetRows()[1].name, second->GetGeofenceDescriptionString());
    EXPECT_EQ(choice.GetRows()[1].type, "Circle");
    // Name and radius are compared with what the header returns, not with Quarry and 500, so the
    // test does not depend on how a header stores them.
    EXPECT_EQ(choice.GetRows()[1].radius, std::to_string(second->GetRadius()) + "m");
    EXPECT_EQ(choice.GetRows()[1].geofenceId, 5);
}

TEST_F(GeofenceChooserTest, SingleSelectionKeepsOneRowAndRadiosDecideOkAndInterval)
{
    CGeofenceChoice choice(source);
    choice.AllowOnlySingleSelection();
    EXPECT_FALSE(choice.OkEnabled());
    choice.SetChecked(0, true);
    // Checking row 2 must uncheck row 0; with nothing checked the selection is -1.
    choice.SetChecked(2, true);
    EXPECT_FALSE(choice.IsChecked(0));
    EXPECT_TRUE(choice.IsChecked(2));
    EXPECT_EQ(choice.GetSingleAllowedSelection(), 2);
    EXPECT_TRUE(choice.OkEnabled());
    choice.SetChecked(2, false);
    EXPECT_EQ(choice.GetSingleAllowedSelection(), -1);
    EXPECT_FALSE(choice.OkEnabled());
    choice.SetRadio(CGeofenceChoice::eDeactivate);
    EXPECT_TRUE(choice.OkEnabled()) << "deactivating needs no geofence";
    EXPECT_FALSE(choice.IntervalEnabled());
}

TEST_F(GeofenceChooserTest, IntervalIsAWholeNumberFrom1To65535)
{
    // Both limits are tested from both sides. Spaces around the number are accepted, but other
    // characters after it are not, and a refusal is nullopt, not 0.
    const std::pair<const char*, std::optional<long>> cases[] = {
        {"1", 1}, {"65535", 65535}, {" 5 ", 5}, {"0", std::nullopt}, {"65536", std::nullopt},
        {"", std::nullopt}, {"5x", std::nullopt}, {"-3", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(CGeofenceChoice::ParseInterval(text), expected) << text;
}

// The uploads are on the heap so that the test decides when each one is deleted.
TEST_F(GeofenceChooserTest, TargetGetsCopiesInRowOrderAndBothUploadsDeleteSafely)
{
    auto ownSource = std::make_unique<CGeofenceUpload>();
    auto ownTarget = std::make_unique<CGeofenceUpload>();
    FillSource(*ownSource);
    // The target already held something: it is emptied first.
    ownTarget->CreateGeofenceMessagesCollection();
    // This entry has id 5, which is not chosen below, so it would show up in the target if it were
    // kept.
    ownTarget->AddGeofenceEntry(new CGsmUploadGeofenceHeader(*ownSource->GetGeofenceEntry(1)));

    CGeofenceChoice choice(*ownSource);
    // Checked in the order 2, 0, yet the target must hold ids 4, 6: row order counts, not the
    // order of the clicks.
    choice.SetChecked(2, true);
    choice.SetChecked(0, true);
    choice.FillTarget(*ownSource, *ownTarget);
    const auto chosen = ownTarget->GetGeofenceMessagesCollection();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]->GetGeofenceId(), 4);
    EXPECT_EQ(chosen[1]->GetGeofenceId(), 6);
    EXPECT_NE(chosen[0], ownSource->GetGeofenceEntry(0)) << "a copy, not the source's header";
    // Under the address sanitizer a header deleted twice, or read after the
    // source is gone, fails here.
    ownSource.reset();
    EXPECT_EQ(ownTarget->GetGeofenceEntry(1)->GetGeofenceId(), 6);
    ownTarget.reset();
}

TEST_F(GeofenceChooserTest, DialogHidesSmsControlsUnlessSingleAndFillsTheTargetOnOk)
{
    CSelectGeofencesDialog dialog(source, target);
    // Qt reports a child as not visible until its window is shown, so without this the checks for
    // hidden controls would prove nothing.
    dialog.show();
    const auto& ui = dialog.GetControls();
    EXPECT_FALSE(ui.notify->isVisible());
    EXPECT_FALSE(ui.interval->isVisible());
    EXPECT_FALSE(ui.ok->isEnabled());
    ui.list->SetCheck(0, true);
    ui.list->SetCheck(1, true);
    // click() does nothing on a disabled button, so OK has to be enabled before the click below
    // means anything.
    EXPECT_TRUE(ui.ok->isEnabled());
    ui.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(target.GetGeofenceMessagesCollection().size(), 2u);
    // Nothing was typed into the hidden interval field, so 5 is the value the dialog starts with.
    EXPECT_EQ(dialog.GetMinsInterval(), 5);
}

TEST_F(GeofenceChooserTest, SingleSelectionDialogWithPresetRowAndRadios)
{
    CSelectGeofencesDialog dialog(source, target);
    dialog.AllowOnlySingleSelection();
    // Mode and preset row are set before the dialog is shown, and row 1 must then appear checked.
    dialog.SetSingleAllowedSelection(1);
    dialog.SetOKButtonText("Send");
    dialog.show();
    const auto& ui = dialog.GetControls();
    EXPECT_TRUE(ui.notify->isVisible());
    EXPECT_EQ(ui.ok->text(), "Send");
    EXPECT_TRUE(ui.list->GetCheck(1));
    ui.list->SetCheck(2, true);
    EXPECT_FALSE(ui.list->GetCheck(1)) << "exactly one row stays checked";
    EXPECT_EQ(dialog.GetSingleAllowedSelection(), 2);

    ui.radio[CGeofenceChoice::eDeactivate]->click();
    EXPECT_FALSE(ui.interval->isEnabled());
    // Choosing another radio must give the interval field back; the steps below type into it.
    ui.radio[CGeofenceChoice::eOutside]->click();
    EXPECT_TRUE(ui.interval->isEnabled());
    // Above 65535, so OK must refuse it with a message, leave the target empty and let the same
    // dialog be used again.
    ui.interval->setText("70000");
    ui.ok->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Please enter an integer between 1 and 65535."});
    EXPECT_TRUE(target.GetGeofenceMessagesCollection().empty()) << "a refused OK changes nothing";
    ui.interval->setText("15");
    ui.ok->click();
    EXPECT_EQ(dialog.GetMinsInterval(), 15);
    EXPECT_EQ(dialog.GetInsideOutsideRadioValue(), CGeofenceChoice::eOutside);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(target.GetGeofenceMessagesCollection().size(), 1u);
    // Row 2 was the last one checked, and its id is 4 + 2.
    EXPECT_EQ(target.GetGeofenceMessagesCollection()[0]->GetGeofenceId(), 6);
    uitest::Shot(dialog, "geofence-chooser");
}

}  // namespace

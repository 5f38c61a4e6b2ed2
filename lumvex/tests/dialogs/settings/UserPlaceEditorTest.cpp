/*
 * Tests the editing of one user place at two levels. CUserPlaceEditor is called directly to turn a
 * place into fields, check them and write them back, and the dialog is driven through its own
 * controls. Both levels start from the same valid place, so a test can change one thing and see
 * its effect. The dialog works on a pointer to the fixture's place, which is how the tests see
 * whether OK or Cancel wrote to it, and refusals are read from recorded message boxes.
 */
#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"
#include "lumvex/dialogs/settings/places/UserPlaceEditor.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/ui/ColorPicker.h"
#include "shared/places/UserPlace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A time of day with the seconds at zero, since the fields count whole minutes: 7:30 becomes 450.
COleDateTime Time(int hour, int minute)
{
    COleDateTime time;
    time.SetTime(hour, minute, 0);
    return time;
}

// A place used as both address and geofence that passes every check: 120 lies in 10 to 500, 800 in
// 10 to 65535 and 30 in 1 to 254. The tests below repeat these values as literals, so a change
// here must be made there too. Sunday is the only weekday set; the round trip expects Monday to be
// on without it.
CUserPlace GeofencePlace()
{
    CUserPlace place;
    place.SetMapLabelText("Depot");
    place.SetReportLabelText("Depot, North Road");
    place.SetSymbolChar(NOrbelGlobals::GetPlaceSymbols(3));
    place.SetSymbolColour(0x0000FF);
    place.SetAddressRadius(120);
    place.SetGeofenceRadius(800);
    place.SetUseAsAddress(1);
    place.SetUseAsGeofence(1);
    place.SetGeofenceEnterLeave(2);
    place.SetGeofenceStartTime(Time(7, 30));
    place.SetGeofenceEndTime(Time(18, 15));
    place.SetGeofenceDoSunday(false);
    place.SetGeofenceFirstActivation(true);
    place.SetGeofenceThreshold(30);
    // Inside off and outside on is the pair that the editor turns into eSendOutside and the dialog
    // into its second radio button, sms[1].
    place.SetGeofenceSendSmsInsidePeriod(false);
    place.SetGeofenceSendSmsOutsidePeriod(true);
    return place;
}

// Pins which checks depend on a tick. The address radius is checked even when the place is not
// used as an address, while the geofence radius and threshold are skipped when it is not a
// geofence. With two bad fields the first check decides the message: an empty label and a radius
// of 70000 give the radius message.
TEST(UserPlaceEditorTest, ChecksRunInOrderAndOnlyForWhatIsUsed)
{
    struct Case {
        const char* what;
        std::function<void(SUserPlaceFields&)> change;
        const char* message;  // null: passes
    };
    const Case cases[] = {
        {"valid", [](SUserPlaceFields&) {}, nullptr},
        {"address radius 5 with address unticked",
         [](SUserPlaceFields& f) { f.useAsAddress = false; f.addressRadius = "5"; },
         "Address Radius must be between 10 and 500 metres"},
        {"address radius 501", [](SUserPlaceFields& f) { f.addressRadius = "501"; },
         "Address Radius must be between 10 and 500 metres"},
        {"geofence radius 5", [](SUserPlaceFields& f) { f.geofenceRadius = "5"; },
         "Geofence Radius must be between 10 and 65535 metres"},
        {"geofence radius 5 unused", [](SUserPlaceFields& f) { f.useAsGeofence = false; f.geofenceRadius = "5"; }, nullptr},
        {"empty label", [](SUserPlaceFields& f) { f.mapLabel.clear(); }, "Label text cannot be empty"},
        {"radius before label", [](SUserPlaceFields& f) { f.mapLabel.clear(); f.geofenceRadius = "70000"; },
         "Geofence Radius must be between 10 and 65535 metres"},
        {"threshold 0", [](SUserPlaceFields& f) { f.threshold = "0"; },
         "Geofence Threshold must be between 1 and 254 seconds"},
        {"threshold 255", [](SUserPlaceFields& f) { f.threshold = "255"; },
         "Geofence Threshold must be between 1 and 254 seconds"},
        {"threshold 255 unused", [](SUserPlaceFields& f) { f.useAsGeofence = false; f.threshold = "255"; }, nullptr},
        {"not a number", [](SUserPlaceFields& f) { f.addressRadius = "1o0"; }, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        // Fields are made anew for each case, so one case's change can't cause the next one's
        // refusal.
        SUserPlaceFields fields = CUserPlaceEditor::FromPlace(GeofencePlace());
        c.change(fields);
        const auto refused = CUserPlaceEditor::Check(fields);
        if (c.message == nullptr) {
            // The streamed text is evaluated only when the expectation fails, which is when
            // refused holds a message, so the dereference never meets an empty optional.
            EXPECT_FALSE(refused.has_value()) << c.what << ": " << *refused;
        } else {
            // A case that wrongly passes shows up as "(passed)" in the failure text instead of
            // throwing.
            EXPECT_EQ(refused.value_or("(passed)"), c.message) << c.what;
        }
    }
}

// Takes a place to fields and back into a default one, then compares it with the literals of
// GeofencePlace.
TEST(UserPlaceEditorTest, FieldsRoundTripThroughThePlace)
{
    const CUserPlace original = GeofencePlace();
    const SUserPlaceFields fields = CUserPlaceEditor::FromPlace(original);
    EXPECT_EQ(fields.smsRadio, SUserPlaceFields::eSendOutside);
    EXPECT_EQ(fields.startMinutes, 7 * 60 + 30);
    // Starts as a default place, so values that differ from the defaults can only have come
    // through WriteTo.
    CUserPlace written;
    CUserPlaceEditor::WriteTo(fields, written);
    EXPECT_EQ(written.GetMapLabelText(), "Depot");
    EXPECT_EQ(written.GetReportLabelText(), "Depot, North Road");
    EXPECT_EQ(written.GetSymbolChar(), original.GetSymbolChar());
    EXPECT_EQ(written.GetSymbolColour(), 0x0000FFu);
    EXPECT_EQ(written.GetAddressRadius(), 120);
    EXPECT_EQ(written.GetGeofenceRadius(), 800);
    EXPECT_TRUE(written.GetUseAsAddress());
    EXPECT_TRUE(written.GetUseAsGeofence());
    EXPECT_EQ(written.GetGeofenceEnterLeave(), 2);
    EXPECT_EQ(written.GetGeofenceStartTime().GetHour(), 7);
    EXPECT_EQ(written.GetGeofenceEndTime().GetMinute(), 15);
    EXPECT_FALSE(written.GetGeofenceDoSunday());
    EXPECT_TRUE(written.GetGeofenceDoMonday());
    EXPECT_TRUE(written.GetGeofenceFirstActivation());
    EXPECT_EQ(written.GetGeofenceThreshold(), 30);
    EXPECT_FALSE(written.GetGeofenceSendSmsInsidePeriod());
    EXPECT_TRUE(written.GetGeofenceSendSmsOutsidePeriod());

    // Writes into the same place again, whose outside flag is still set from the first write.
    // Don't send must therefore clear a flag, not merely leave both alone.
    SUserPlaceFields none = fields;
    none.smsRadio = SUserPlaceFields::eDontSend;
    CUserPlaceEditor::WriteTo(none, written);
    EXPECT_FALSE(written.GetGeofenceSendSmsInsidePeriod() || written.GetGeofenceSendSmsOutsidePeriod());
}

// The test framework builds a new fixture for each test, so what one test writes to the place
// doesn't reach another.
class UserPlaceDialogTest : public ::testing::Test, public uitest::WithApp {
protected:
    uitest::TempConfig config;
    settingstest::RecordedMessages messages;
    CUserPlace place = GeofencePlace();
};

// Opens one dialog on a nearly empty place and one on the full place. The first shows the
// enabling: without the geofence tick, the radius, the choices and the expander are disabled.
TEST_F(UserPlaceDialogTest, OpensCollapsedWithThePlacesValuesAndItsEnabling)
{
    CUserPlace plain;
    plain.SetMapLabelText("Yard");
    CUserPlaceDialog fresh(&plain, true);
    fresh.show();
    const auto& p = fresh.GetControls();
    EXPECT_EQ(fresh.windowTitle(), "New User Place Label");
    EXPECT_FALSE(p.geofenceRadius->isEnabled());
    EXPECT_FALSE(p.enterLeave[1]->isEnabled());
    EXPECT_FALSE(p.expander->isEnabled());
    EXPECT_TRUE(p.addressRadius->isEnabled());

    CUserPlaceDialog dialog(&place, false);
    dialog.show();
    const auto& ui = dialog.GetControls();
    EXPECT_EQ(dialog.windowTitle(), "Modify User Place Label");
    EXPECT_EQ(ui.mapLabel->text(), "Depot");
    EXPECT_EQ(ui.geofenceRadius->text(), "800");
    EXPECT_TRUE(ui.enterLeave[2]->isChecked());
    EXPECT_TRUE(ui.sms[1]->isChecked());
    EXPECT_EQ(ui.start->time(), QTime(7, 30));
    EXPECT_EQ(ui.start->displayFormat(), "HH:mm");
    EXPECT_FALSE(ui.symbols->isVisible());
    EXPECT_FALSE(ui.nextDay->isVisible());
    EXPECT_FALSE(ui.marker->isVisible());
    EXPECT_FALSE(dialog.GetUserPlaceChanged());
    // Kept to show that the expander makes the dialog wider and leaves its height as it was.
    const QSize collapsed = dialog.size();
    uitest::Shot(dialog, "place-collapsed");
    ui.expander->click();
    EXPECT_EQ(ui.expander->text(), "<<");
    EXPECT_GT(dialog.width(), collapsed.width());
    EXPECT_EQ(dialog.height(), collapsed.height());
    uitest::Shot(dialog, "place-expanded");
}

// Pins which controls raise the flag that GetUserPlaceChanged returns. It records that a control
// was touched, not that a value differs: a radius going from 800 to 80 and back to 800 still sets
// it. The outside radio button is already on in this place, so its case first checks another one
// with setChecked, which is expected to leave the flag down, unlike a click.
TEST_F(UserPlaceDialogTest, OnlyGeofenceRelevantControlsSetTheChangedFlag)
{
    struct Case {
        const char* control;
        std::function<void(const CUserPlaceDialog::Controls&)> touch;
        bool sets;
    };
    const Case cases[] = {
        {"Use as Geofence", [](const auto& ui) { ui.useAsGeofence->click(); }, true},
        {"geofence radius, back to its value",
         [](const auto& ui) { ui.geofenceRadius->setText("80"); ui.geofenceRadius->setText("800"); }, true},
        {"None", [](const auto& ui) { ui.enterLeave[0]->click(); }, true},
        {"Both", [](const auto& ui) { ui.enterLeave[3]->click(); }, true},
        {"Send during times above", [](const auto& ui) { ui.sms[0]->click(); }, true},
        {"start time", [](const auto& ui) { ui.start->setTime(QTime(8, 0)); }, true},
        {"end time", [](const auto& ui) { ui.end->setTime(QTime(19, 0)); }, true},
        {"Send outside times above", [](const auto& ui) { ui.sms[0]->setChecked(true); ui.sms[1]->click(); }, false},
        {"Don't send at all", [](const auto& ui) { ui.sms[2]->click(); }, false},
        {"map label", [](const auto& ui) { ui.mapLabel->setText("Other"); }, false},
        {"Use as Address", [](const auto& ui) { ui.useAsAddress->click(); }, false},
        {"address radius", [](const auto& ui) { ui.addressRadius->setText("200"); }, false},
        {"threshold", [](const auto& ui) { ui.threshold->setText("40"); }, false},
        {"weekday", [](const auto& ui) { ui.weekdays[3]->click(); }, false},
        {"first activation", [](const auto& ui) { ui.firstActivation->click(); }, false},
    };
    for (const Case& c : cases) {
        // Each case needs its own dialog, as a flag raised by one case would hide the result of
        // the next. OK is not clicked, so the shared place keeps its values.
        CUserPlaceDialog dialog(&place, false);
        dialog.show();
        dialog.SetExpanded(true);
        c.touch(dialog.GetControls());
        EXPECT_EQ(dialog.GetUserPlaceChanged(), c.sets) << c.control;
    }
}

TEST_F(UserPlaceDialogTest, NextDayFollowsTheTimesAndTicksFollowEnabling)
{
    CUserPlaceDialog dialog(&place, false);
    dialog.show();
    // Qt calls a widget visible only when its parents are shown as well, so the dialog is shown
    // and expanded before the next day label is looked at.
    dialog.SetExpanded(true);
    const auto& ui = dialog.GetControls();
    // From 22:00 to 06:00 the period passes midnight and the label appears; with the end at 23:00
    // it falls within one day and the label goes.
    ui.start->setTime(QTime(22, 0));
    ui.end->setTime(QTime(6, 0));
    EXPECT_TRUE(ui.nextDay->isVisible());
    ui.end->setTime(QTime(23, 0));
    EXPECT_FALSE(ui.nextDay->isVisible());
    ui.useAsGeofence->click();
    EXPECT_FALSE(ui.geofenceRadius->isEnabled());
    EXPECT_FALSE(ui.expander->isEnabled());
    ui.useAsAddress->click();
    EXPECT_FALSE(ui.addressRadius->isEnabled());
}

TEST_F(UserPlaceDialogTest, OkWritesEveryFieldAfterTheChecksAndCancelWritesNone)
{
    {
        // The label is valid and only the threshold is wrong, so this shows that the checks come
        // before the first write. The dialog stays open after the refusal.
        CUserPlaceDialog dialog(&place, false);
        dialog.show();
        const auto& ui = dialog.GetControls();
        ui.mapLabel->setText("Changed");
        ui.threshold->setText("0");
        ui.ok->click();
        EXPECT_EQ(messages.Take(), std::vector<std::string> {"Geofence Threshold must be between 1 and 254 seconds"});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(place.GetMapLabelText(), "Depot") << "a refused OK writes nothing";
        ui.cancel->click();
        EXPECT_EQ(place.GetMapLabelText(), "Depot");
    }
    // The place is still as the fixture made it, so this dialog starts from "Depot" again.
    CUserPlaceDialog dialog(&place, false);
    dialog.show();
    const auto& ui = dialog.GetControls();
    ui.mapLabel->setText("Depot South");
    ui.geofenceRadius->setText("1500");
    ui.enterLeave[3]->click();
    // Index 0 is Sunday, the one day that was off, so a single click turns it on.
    ui.weekdays[0]->click();
    ui.sms[2]->click();
    ui.change->click();
    EXPECT_TRUE(ui.symbols->isVisible());
    EXPECT_EQ(ui.symbols->count(), 25);
    uitest::Shot(dialog, "place-symbols");
    dialog.ChooseSymbol(7);
    EXPECT_FALSE(ui.symbols->isVisible());
    // Calls ColorChosen on the control directly, so the test needs no picker window.
    ui.colour->ColorChosen(0x00FF00);
    ui.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(place.GetMapLabelText(), "Depot South");
    EXPECT_EQ(dialog.GetMapLabelText(), "Depot South");
    EXPECT_EQ(place.GetGeofenceRadius(), 1500);
    EXPECT_EQ(place.GetGeofenceEnterLeave(), 3);
    EXPECT_TRUE(place.GetGeofenceDoSunday());
    // The place came in with the outside flag set, so OK had to clear it for the third radio
    // button, sms[2].
    EXPECT_FALSE(place.GetGeofenceSendSmsInsidePeriod() || place.GetGeofenceSendSmsOutsidePeriod());
    EXPECT_EQ(place.GetSymbolChar(), NOrbelGlobals::GetPlaceSymbols(7));
    EXPECT_EQ(dialog.GetSymbolColour(), 0x00FF00u);
    EXPECT_EQ(place.GetSymbolColour(), 0x00FF00u);
    EXPECT_TRUE(dialog.GetUserPlaceChanged());
}

}  // namespace

// The unit editor's window: its pages over a unit, driven as a user would,
// with the message boxes and window messages recorded.
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/ui/Edits.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/LayoutChecks.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/tests/ids/InstallationNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace edit_unit_dialog_cases {

namespace {

using namespace uniteditor;
using settingstest::RecordedMessages;

// The fleet the editor is given: schedules, TDMA base units, a phonebook
// with two sets and places with one set.
struct Fleet {
    // Entries and places are added before the sets, because a set holds their ids. Tests rely on
    // the order of adding: Drivers is the first phonebook set and Managers the second.
    Fleet()
    {
        for (const char* name : {"Night", "Weekend"}) {
            auto schedule = std::make_unique<CLogSchedule>();
            schedule->SetScheduleName(name);
            schedules.AddSchedule(schedule);
        }
        int port = 1;
        for (const char* id : {"Base North", "Base South"}) {
            auto base = std::make_unique<CVehicle>(id, "");
            base->SetRadioCommsMethod(CVehicle::eTDMARadio);
            base->SetDataCommsMethod(CVehicle::eNoDataComms);
            base->SetBaseUnitPortId("COM" + std::to_string(port++));
            vehicles.AddVehicle(base);
        }
        for (const char* nick : {"Anna", "Ben", "Carla"}) {
            // Ids are kept in the order of adding, so people[1] is Ben, the only member of
            // Managers, while Drivers gets all three.
            people.push_back(phonebook.AddEntry(nick, "0123 45", nick, CPhonebookEntryAttributes()));
        }
        CSet drivers;
        drivers.SetSetName("Drivers");
        for (const Cint64& id : people) drivers.InsertItem(id, false);
        driversId = phonebookSets.AddSet(drivers);
        CSet managers;
        managers.SetSetName("Managers");
        managers.InsertItem(people[1], false);
        managersId = phonebookSets.AddSet(managers);

        CUserPlace place;
        place.SetMapLabelText("Depot");
        // The geofence page shows this radius as "007 m", which a test compares.
        place.SetGeofenceRadius(7);
        // The id has to come from the collection first, since it serves both as the place's own id
        // and as the key it is stored under.
        depot = places.CreateNewUserPlaceId();
        place.SetItemId(depot);
        places.AddUserPlace(depot, place);
        CSet depots;
        depots.SetSetName("Depots");
        depots.InsertItem(depot, false);
        depots.InsertItem(Cint64(0xDEAD), false);  // a place deleted since
        depotsId = geofenceSets.AddSet(depots);
    }

    // Hands out plain pointers to the members, so the fleet must outlive every dialog opened on
    // it. The values are matched by position and must keep the order of the fields in Sources.
    CEditUnitZelkPrefsDialog::Sources Sources()
    {
        return {&schedules, &vehicles, &phonebookSets, &phonebook, &geofenceSets, &places};
    }

    CLogScheduleCollection schedules;
    CVehicleCollection vehicles;
    CMasterPhonebook phonebook;
    CUserPlaceCollection places;
    CPhonebookSetCollection phonebookSets;
    CGeofenceSetCollection geofenceSets;
    std::vector<Cint64> people;
    Cint64 driversId, managersId, depotsId, depot;
};

// The unit most tests start from: a primary unit reached by a data call, with two of its four
// sensors enabled. The schedule name is "night" in lower case although the collection says
// "Night", so that the lookup has to ignore case. The limits are in kelvin: 275.15 is 2.0 °C and
// 281.15 is 8.0 °C.
CVehicle Trovex()
{
    CVehicle unit("Van 7", "+44 7700 900123");
    unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
    unit.SetMultipleBaseStationMode(CVehicle::ePrimary);
    unit.SetLogScheduleName("night");
    // The symbol test counts pixels of exactly this green, so both places must change together.
    unit.SetSymbolDetails(static_cast<char>(89), RGB(0, 160, 0));
    unit.SetTemperatureSensorType(CVehicle::eFourSensorDevice);
    // Sensors 0 and 1 are enabled. Sensors 2 and 3 get the same limits but stay disabled, which
    // the temperature tests use.
    for (int i = 0; i < 4; ++i) unit.SetSensorInfo(i, i < 2, true, 275.15, true, 281.15, false);
    return unit;
}

// Opens editors over the shared fleet and records what they ask of the outside: message boxes,
// window messages and sets to edit. The services given to a dialog point back into the fixture, so
// tests keep their dialogs as local variables, which end before it.
class EditUnitDialogTest : public ::testing::Test, public uitest::WithApp {
protected:
    // Returns an editor that is already shown, on startPage. It keeps the address of the unit and
    // writes to it on OK, so the unit must live longer than the dialog.
    std::unique_ptr<CEditUnitZelkPrefsDialog> Open(CVehicle& unit, int startPage = eGeneralPage,
                                                   int temperatureUnit = NOrbelMetrics::eTemperatureCelsius)
    {
        CEditUnitZelkPrefsDialog::Services services;
        // Stands in for the main window. Editing a schedule carries a pointer to its name, while
        // creating one carries a pointer to a string pointer through which the answer goes back.
        // The text sent is recorded before the answer overwrites it, and an empty newScheduleName
        // plays the user who cancels.
        services.sendMessage = [this](platform::AppMessage message) -> std::intptr_t {
            if (const auto* name = platform::PayloadIn<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(message)) {
                sent.push_back({message.id, *name, message.lParam});
            } else if (const auto* answer = platform::PayloadIn<platform::WM_APP_CREATE_NEW_SCHEDULE>(message)) {
                sent.push_back({message.id, **answer, message.lParam});
                **answer = newScheduleName;
            }
            return 0;
        };
        services.editSet = [this](CEditUnitZelkPrefsDialog::SetKind, const Cint64& id) { editedSets.push_back(id); };
        // Only COM1 and COM4 exist for the radio page, so any other port stored in a unit counts
        // as missing.
        services.enumeratePorts = [] { return std::vector<unsigned>{1, 4}; };
        services.applicationName = "KOVRA";
        auto dialog = std::make_unique<CEditUnitZelkPrefsDialog>(fleet.Sources(), false, temperatureUnit, &unit,
                                                                 nullptr, services);
        // Set before show(), so that the dialog opens on this page.
        dialog->SetStartPage(startPage);
        dialog->show();
        return dialog;
    }

    // Switches pages through the dialog, as a click would, so the page being left also saves its
    // values. The cast to a reference throws if the page is not of the type asked for, which ends
    // the test at once instead of using a wrong pointer.
    template <class PageType>
    static PageType& Show(CEditUnitZelkPrefsDialog& dialog, E_SubPages page)
    {
        dialog.ShowPage(&dialog.Page(page));
        return dynamic_cast<PageType&>(dialog.Page(page));
    }

    // Keeps the text as a copy, since the pointers in a message belong to the sender.
    struct Sent {
        std::uint32_t id;
        std::string text;
        std::intptr_t lParam;
    };

    uitest::TempConfig config;
    RecordedMessages messages;
    Fleet fleet;
    std::vector<Sent> sent;
    std::vector<Cint64> editedSets;
    std::string newScheduleName;
};

TEST_F(EditUnitDialogTest, OkAfterVisitingEveryPageWritesBackWhatWasRead)
{
    CVehicle unit = Trovex();
    unit.SetPhonebookSetId(fleet.managersId, false);
    unit.SetEnablePhonebookUpload(true);
    // A copy from before the dialog, to compare with what OK writes back.
    const CVehicle before = unit;
    auto dialog = Open(unit);
    // Every page is shown once, so each one loads its controls from the values and saves them
    // again. A page that changes something merely by being visited fails here.
    for (int page = 0; page < kPageCount; ++page) dialog->ShowPage(&dialog->Page(static_cast<E_SubPages>(page)));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Take().empty()) << "nothing to warn about";
    EXPECT_EQ(unit.GetLogScheduleName(), "Night") << "the collection's spelling";
    EXPECT_EQ(unit.GetPhonebookSetId(), fleet.managersId);
    // Writing back the same set must not count as a change, so its time of last change stays.
    EXPECT_EQ(unit.GetPhonebookSetIdLastChanged(), before.GetPhonebookSetIdLastChanged());
    EXPECT_EQ(unit.GetDataPhoneNumber(), before.GetDataPhoneNumber());
    EXPECT_EQ(unit.GetMultipleBaseStationMode(), CVehicle::ePrimary);
    bool enabled, minOn, maxOn, fridge;
    double minimum, maximum;
    unit.GetSensorInfo(1, enabled, minOn, minimum, maxOn, maximum, fridge);
    // The limit went from kelvin to the displayed 2.0 °C and back, which may cost a rounding error
    // but no more.
    EXPECT_NEAR(minimum, 275.15, 1e-9);
    EXPECT_NEAR(maximum, 281.15, 1e-9);
}

TEST_F(EditUnitDialogTest, IdentifierEditableOnlyForANewUnitAndTitleFollowsIt)
{
    CVehicle stored = Trovex();
    auto existing = Open(stored);
    auto& general = Show<CEditUnitGeneralSubDialog>(*existing, eGeneralPage);
    EXPECT_FALSE(general.IdentifierEdit()->isEnabled());

    // A default unit has no identifier yet, which makes the editor treat it as new and leave the
    // edit open.
    CVehicle fresh;
    auto dialog = Open(fresh);
    auto& page = Show<CEditUnitGeneralSubDialog>(*dialog, eGeneralPage);
    ASSERT_TRUE(page.IdentifierEdit()->isEnabled());
    static_cast<platform::ui::CStrictEdit*>(page.IdentifierEdit())->SetText("Truck 9");
    // Leaving the general page saves the identifier, and the title is made from the saved value.
    Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    EXPECT_EQ(dialog->windowTitle(), "New Unit: Truck 9");
}

TEST_F(EditUnitDialogTest, RefusedIdentifierOrNumberKeepsTheEditorOpenOnItsPage)
{
    CVehicle fresh;
    auto dialog = Open(fresh);
    auto& general = Show<CEditUnitGeneralSubDialog>(*dialog, eGeneralPage);
    static_cast<platform::ui::CStrictEdit*>(general.IdentifierEdit())->SetText("a/b");
    // The GSM page is put in front on purpose, so that the jump back to the page at fault can be
    // seen.
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetCurrentPage(), &general);
    // Take also empties the record, so each later check sees only the messages since the one
    // before.
    ASSERT_EQ(messages.Take().size(), 1u);
    EXPECT_EQ(fresh.GetUniqueId(), CVehicle::s_szInvalidId) << "nothing written";

    // With a valid identifier the check gets as far as the number on the GSM page, which now
    // becomes the page at fault.
    static_cast<platform::ui::CStrictEdit*>(general.IdentifierEdit())->SetText("Truck 9");
    gsm.DataNumberEdit()->SetText("0123+4");
    dialog->accept();
    EXPECT_EQ(dialog->GetCurrentPage(), &gsm);
    EXPECT_EQ(messages.Take(),
              (std::vector<std::string>{"The Data Call Number may hold '+' only as its first character."}));
    // The same sign is accepted in first place: "+01234" passes where "0123+4" did not.
    gsm.DataNumberEdit()->SetText("+01234");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fresh.GetUniqueId(), "Truck 9");
    EXPECT_EQ(fresh.GetDataPhoneNumber(), "+01234");
}

TEST_F(EditUnitDialogTest, BenefonGsmPageGreysStationModeAndLogging)
{
    CVehicle unit = Trovex();
    unit.SetDataCommsMethod(CVehicle::eBenefonPhone);
    auto dialog = Open(unit, eGSMPage);
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    EXPECT_FALSE(gsm.StationButton(0)->isEnabled());
    EXPECT_FALSE(gsm.LoggingEdit()->isEnabled());
    EXPECT_TRUE(gsm.TypeList()->isEnabled());
    EXPECT_TRUE(gsm.ScheduleList()->isEnabled());
    EXPECT_EQ(gsm.TypeList()->currentText(), "Benefon MPTP");

    // In the picture: "Primary" and the logging label drawn greyed, the
    // type label in the ordinary text colour.
    const QImage shot = uitest::Shot(*dialog, "unit-editor-benefon-gsm");
    // Counts the pixels in the widget's area that have exactly the text colour of the given state.
    // Smoothed edges do not match, so more than 0 is all that can be asked of drawn text, while 0
    // for the other state shows that it was not used.
    const auto count = [&](QWidget* widget, QPalette::ColorGroup group) {
        // The picture is of the whole dialog, so the widget's corner has to be turned into dialog
        // coordinates.
        const QRect area(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size());
        const QColor text = widget->palette().color(group, QPalette::WindowText);
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += shot.pixelColor(x, y) == text ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(count(gsm.StationButton(0), QPalette::Disabled), 0);
    EXPECT_EQ(count(gsm.StationButton(0), QPalette::Active), 0);
    EXPECT_GT(count(gsm.LoggingGroup(), QPalette::Disabled), 0);
    EXPECT_EQ(count(gsm.LoggingGroup(), QPalette::Active), 0);
    // The list's parent is searched because the type label is drawn there and not in the list
    // itself.
    EXPECT_GT(count(gsm.ScheduleList()->parentWidget(), QPalette::Active), 0);

    // Choosing Ardo Full brings them back.
    gsm.TypeList()->setCurrentIndex(gsm.TypeList()->findData(0));
    EXPECT_TRUE(gsm.StationButton(0)->isEnabled());
    EXPECT_TRUE(gsm.LoggingEdit()->isEnabled());
}

TEST_F(EditUnitDialogTest, TrackBoxUnitKeepsItsType)
{
    CVehicle unit = Trovex();
    unit.SetDataCommsMethod(CVehicle::eTrackBox);
    auto dialog = Open(unit, eGSMPage);
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    EXPECT_EQ(gsm.TypeList()->currentData().toInt(), 2);
    // The type must survive loading and saving as itself and not turn into another entry of the
    // list.
    dialog->accept();
    EXPECT_EQ(unit.GetDataCommsMethod(), CVehicle::eTrackBox);
}

TEST_F(EditUnitDialogTest, CompatibleOnlyWhileChosen)
{
    CVehicle unit = Trovex();
    unit.SetMultipleBaseStationMode(CVehicle::eCompatible);
    auto dialog = Open(unit);
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    EXPECT_TRUE(gsm.StationButton(2)->isEnabled());
    EXPECT_FALSE(gsm.LoggingEdit()->isEnabled());
    // The compatible mode can be left but not entered: once primary is chosen its button goes
    // grey, and the logging interval becomes editable.
    gsm.StationButton(0)->click();
    EXPECT_FALSE(gsm.StationButton(2)->isEnabled());
    EXPECT_TRUE(gsm.LoggingEdit()->isEnabled());
}

TEST_F(EditUnitDialogTest, LoggingOutOfRangeFailsTheExchange)
{
    CVehicle unit = Trovex();
    auto dialog = Open(unit);
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    gsm.LoggingUnitList()->setCurrentIndex(GsmValues::eMinutes);
    // The unit decides the allowed range, which for minutes is 1 to 60.
    gsm.LoggingEdit()->setValue(1093);
    messages.Take();
    // The edit holds 1093 without complaint, because the range is checked only when the values are
    // exchanged on OK.
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{"Logging Interval must be between 1 and 60 minutes"}));
    // One step down from 1093 gives 1092, which the arrows cut to their own upper end of 1000.
    // That is still too much for minutes, so a valid value is set next.
    gsm.LoggingEdit()->stepBy(-1);  // the arrows bring it back within 1 to 1000
    EXPECT_EQ(gsm.LoggingEdit()->value(), 1000);
    gsm.LoggingEdit()->setValue(2);
    dialog->accept();
    // The unit stores seconds: 2 minutes become 120.
    EXPECT_EQ(unit.GetLoggingInterval(), 120);
}

TEST_F(EditUnitDialogTest, ScheduleButtons)
{
    CVehicle unit = Trovex();
    // An empty schedule name stands for the default schedule, which the list shows as "Default".
    unit.SetLogScheduleName("");
    auto dialog = Open(unit);
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    ASSERT_EQ(gsm.ScheduleList()->currentText(), "Default");
    gsm.OnEditSchedule();
    // The refusal comes before any message is sent, so the main window never hears of it.
    EXPECT_TRUE(sent.empty());
    const auto calls = messages.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Error", "The default schedule cannot be modified."}));

    // Index 2 is Weekend, because "Default" takes the first row ahead of the collection's
    // schedules.
    gsm.ScheduleList()->setCurrentIndex(2);
    gsm.OnEditSchedule();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, platform::WM_APP_EDIT_SELECTED_SCHEDULE);
    EXPECT_EQ(sent[0].text, "Weekend");
    EXPECT_EQ(sent[0].lParam, 1);

    gsm.OnNewSchedule();  // cancelled: no name comes back
    EXPECT_EQ(sent.back().id, platform::WM_APP_CREATE_NEW_SCHEDULE);
    EXPECT_EQ(sent.back().lParam, 0);
    // A cancelled creation must leave both the list and the selection as they were.
    EXPECT_EQ(gsm.ScheduleList()->count(), 3);
    EXPECT_EQ(gsm.ScheduleList()->currentText(), "Weekend");

    // The service only returns this name and adds no schedule to the collection, so the new entry
    // and its selection come from the answer alone.
    newScheduleName = "Early";
    gsm.OnNewSchedule();
    EXPECT_EQ(gsm.ScheduleList()->count(), 4);
    EXPECT_EQ(gsm.ScheduleList()->currentText(), "Early");
    dialog->accept();
    EXPECT_EQ(unit.GetLogScheduleName(), "Early");
}

TEST_F(EditUnitDialogTest, RadioPageListsAndModes)
{
    CVehicle unit("Radio 3", "");
    unit.SetRadioCommsMethod(CVehicle::eTDMARadio);
    unit.SetDataCommsMethod(CVehicle::eNoDataComms);
    unit.SetBaseUnitPortId("COM9");  // no longer present
    auto dialog = Open(unit);
    auto& radio = Show<CEditUnitRadioCommsSubDialog>(*dialog, eRadioPage);
    QStringList ports;
    for (int i = 0; i < radio.PortList()->count(); ++i) ports << radio.PortList()->itemText(i);
    EXPECT_EQ(ports, (QStringList{"COM1", "COM4", "Disabled"}));
    // COM9 is not among the ports found, so the list falls back to its first entry, COM1, and not
    // to "Disabled".
    EXPECT_EQ(radio.PortList()->currentIndex(), 0);
    EXPECT_TRUE(radio.BaseUnitButton()->isChecked());
    EXPECT_TRUE(radio.PortList()->isEnabled());
    EXPECT_FALSE(radio.BaseUnitList()->isEnabled());

    // A remote unit talks through a base unit instead of a port of its own, so the port list goes
    // grey and the choice of base unit takes its place.
    radio.RemoteUnitButton()->click();
    EXPECT_EQ(static_cast<platform::ui::CRuleEdit*>(radio.RemoteIdEdit())->GetText(), "1");
    QStringList bases;
    for (int i = 0; i < radio.BaseUnitList()->count(); ++i) bases << radio.BaseUnitList()->itemText(i);
    // The base units come from the fleet's TDMA units. The extra entry stands for none chosen,
    // which is where a unit without a base starts.
    EXPECT_EQ(bases, (QStringList{"Base North", "Base South", "< unspecified >"}));
    EXPECT_EQ(radio.BaseUnitList()->currentText(), "< unspecified >");
    EXPECT_FALSE(radio.PortList()->isEnabled());
    radio.BaseUnitList()->setCurrentIndex(1);
    uitest::Shot(*dialog, "unit-editor-radio");
    dialog->accept();
    // The id was never typed: the 1 the page filled in is saved as it stands.
    EXPECT_EQ(unit.GetRemoteUnitId(), 1);
    EXPECT_EQ(unit.GetBaseUnitId(), "Base South");

    CVehicle gsmUnit = Trovex();
    auto other = Open(gsmUnit);
    auto& disabled = Show<CEditUnitRadioCommsSubDialog>(*other, eRadioPage);
    // A unit reached by data call has no radio link, so the whole group is greyed.
    EXPECT_FALSE(disabled.UnitTypeGroup()->isEnabled());
}

TEST_F(EditUnitDialogTest, SetPageShowsWithoutChoosing)
{
    CVehicle unit = Trovex();  // no phonebook set of its own
    auto dialog = Open(unit);
    auto& page = Show<CEditUnitPhonebookSubDialog>(*dialog, ePhonebookPage);
    EXPECT_EQ(page.SetList()->currentText(), "Drivers");
    EXPECT_EQ(page.EntryList()->GetItemCount(), 3);
    // The list has to show something, so the first set appears, but showing it must not be
    // recorded as the user's choice.
    EXPECT_FALSE(dialog->Values().phonebook.setChanged);

    // Not used: nothing is chosen on OK.
    CVehicle untouched = unit;
    dialog->accept();
    EXPECT_EQ(unit.GetPhonebookSetId(), untouched.GetPhonebookSetId());

    // Used: the set shown is taken.
    CVehicle used = Trovex();
    auto second = Open(used);
    auto& usedPage = Show<CEditUnitPhonebookSubDialog>(*second, ePhonebookPage);
    // Turning the upload on makes the shown set count: OK now stores Drivers, though the list
    // itself was never touched.
    usedPage.UseCheck()->click();
    second->accept();
    EXPECT_EQ(used.GetPhonebookSetId(), fleet.driversId);

    // The user's choice.
    CVehicle picked = Trovex();
    auto third = Open(picked);
    auto& pickedPage = Show<CEditUnitPhonebookSubDialog>(*third, ePhonebookPage);
    // Row 1 is Managers, whose only member is Ben, so the entry list shrinks from three rows to
    // one.
    pickedPage.OnSelchangeSetList(1);
    EXPECT_EQ(pickedPage.EntryList()->GetItemCount(), 1);
    pickedPage.OnEditSelectedSet();
    // The page passes on the id of the set picked just now, although the unit has not been written
    // yet.
    EXPECT_EQ(editedSets, (std::vector<Cint64>{fleet.managersId}));
    uitest::Shot(*third, "unit-editor-phonebook");
    EXPECT_EQ(uitest::ClippedColumnTitles(*third), std::vector<std::string> {});
    third->accept();
    EXPECT_EQ(picked.GetPhonebookSetId(), fleet.managersId);
}

TEST_F(EditUnitDialogTest, SetPageFollowsSignalsAndDropsStaleIds)
{
    CVehicle unit = Trovex();
    unit.SetGeofenceSetId(fleet.depotsId, false);
    unit.SetAutoGeofenceRadius(30);
    auto dialog = Open(unit);
    auto& page = Show<CEditUnitGeofenceSubDialog>(*dialog, eGeofencePage);
    // The radius of 30 is below the minimum, so loading the page raises it to 50 and says so once.
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{"Auto Geofence radius increased to the minimum of 50 metres"}));
    EXPECT_EQ(static_cast<platform::ui::CRuleEdit*>(page.RadiusEdit())->GetText(), "50");
    // The set was stored with two ids, but 0xDEAD belongs to no place and gets no row.
    ASSERT_EQ(page.EntryList()->GetItemCount(), 1);
    EXPECT_EQ(page.EntryList()->GetItemText(0, 2), "007 m");
    CSet* depots = fleet.geofenceSets.GetSet(fleet.depotsId);
    // The stale id is removed from the set in the collection, not just hidden in this page.
    EXPECT_EQ(depots->GetNumberOfItems(), 1) << "the deleted place's id is gone";

    // A set added to the collection is listed; an item added to the set shown.
    CSet more;
    more.SetSetName("More");
    fleet.geofenceSets.AddSet(more);
    // The open page follows the collection: Depots and the new set are both listed without
    // reopening.
    EXPECT_EQ(page.SetList()->count(), 2);
    CUserPlace yard;
    yard.SetMapLabelText("Yard");
    const Cint64 id = fleet.places.CreateNewUserPlaceId();
    yard.SetItemId(id);
    // The place must exist before its id goes into the set, because the page looks it up and drops
    // ids it cannot find.
    fleet.places.AddUserPlace(id, yard);
    // The last argument is true here, unlike in Fleet, where no page was open yet. The row count
    // below shows that the page has followed the change.
    fleet.geofenceSets.GetSet(fleet.depotsId)->InsertItem(id, true);
    EXPECT_EQ(page.EntryList()->GetItemCount(), 2);
    uitest::Shot(*dialog, "unit-editor-geofence");
    EXPECT_EQ(uitest::ClippedColumnTitles(*dialog), std::vector<std::string> {});

    Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);  // hiding saves again: no second warning
    EXPECT_TRUE(messages.Take().empty());
    dialog->accept();
    EXPECT_EQ(unit.GetAutoGeofenceRadius(), 50);
}

TEST_F(EditUnitDialogTest, NoSetsNoChoice)
{
    CPhonebookSetCollection none;
    // Empties the collection in place before any dialog opens, so the pointers handed out by
    // Sources stay valid.
    fleet.phonebookSets = none;
    // The unit's own set, though not listed, under either installation number.
    for (const std::uint32_t installation : idtest::kInstallations) {
        SCOPED_TRACE(idtest::InstallationName(installation));
        // The id matches no listed set, and its upper part changes with the installation, so both
        // halves have to survive the trip through the page.
        const Cint64 own(installation, 77);
        // Cleared in each round, so that after the loop only the last round's call is left for the
        // final count.
        editedSets.clear();
        CVehicle unit = Trovex();
        unit.SetEnablePhonebookUpload(true);
        unit.SetPhonebookSetId(own, false);
        auto dialog = Open(unit);
        auto& page = Show<CEditUnitPhonebookSubDialog>(*dialog, ePhonebookPage);
        EXPECT_EQ(page.SetList()->count(), 0);
        page.OnEditSelectedSet();
        // The list is empty, yet the unit's own id is still known: the edit button sends it, and
        // OK keeps it.
        EXPECT_EQ(editedSets, (std::vector<Cint64>{own}));
        EXPECT_TRUE(messages.Take().empty());
        dialog->accept();
        EXPECT_EQ(unit.GetPhonebookSetId(), own);
    }

    CVehicle without = Trovex();
    auto second = Open(without);
    Show<CEditUnitPhonebookSubDialog>(*second, ePhonebookPage).OnEditSelectedSet();
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{"No Set Selected"}));
    // Still the one call from the last round, so the refused edit sent nothing.
    EXPECT_EQ(editedSets.size(), 1u);
}

TEST_F(EditUnitDialogTest, TemperaturePageChecksAndLabels)
{
    CVehicle unit = Trovex();
    auto dialog = Open(unit, eTemperaturePage);
    EXPECT_EQ(dialog->GetCurrentPage(), &dialog->Page(eTemperaturePage)) << "the start page";
    auto& page = Show<CEditUnitTemperatureSubDialog>(*dialog, eTemperaturePage);
    EXPECT_EQ(page.MinimumLabel()->text(), QString::fromUtf8("Minimum °C"));
    // The stored 275.15 K less 273.15 gives 2.0, shown with one decimal.
    EXPECT_EQ(page.Row(0).minimum->GetText(), "2.0");
    EXPECT_TRUE(page.Row(0).minimum->isEnabled());
    EXPECT_FALSE(page.Row(2).row->isEnabled()) << "sensor three is not enabled";

    // Just below the lowest temperature allowed: -100.1 is refused, while -100.0 further down is
    // accepted.
    page.Row(1).minimum->SetText("-100.1");
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(messages.Take().size(), 1u);
    // The focus goes to the edit at fault, so the user can correct it straight away.
    EXPECT_EQ(dialog->focusWidget(), page.Row(1).minimum);

    page.Row(1).minimum->SetText("-100.0");
    // A minimum of 20 over a maximum of 10 breaks the order. Lowering the minimum to 5 later is
    // enough to pass, with the sensor still disabled.
    page.Row(3).minimum->SetText("20");  // a disabled sensor is checked too
    page.Row(3).maximum->SetText("10");
    dialog->accept();
    EXPECT_EQ(messages.Take(),
              (std::vector<std::string>{"Sensor Minimum Temperature greater thab Sensor Maximum Temperature"}));
    page.Row(3).minimum->SetText("5");
    // One above the upper end of the range named in the message, so only the limit itself can
    // cause the refusal.
    static_cast<platform::ui::CRuleEdit*>(page.LoggingEdit())->SetText("86401");
    dialog->accept();
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{"Please enter an integer between 0 and 86400."}));
    static_cast<platform::ui::CRuleEdit*>(page.LoggingEdit())->SetText("2");
    page.DayBox(0)->click();
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The 2 entered is taken as minutes and stored as seconds: 2 * 60 = 120.
    EXPECT_EQ(unit.GetTemperatureLoggingSeconds(), 120);
    // All seven days start ticked, which is 127 as bits. Clicking box 0 clears the lowest bit and
    // leaves 126.
    EXPECT_EQ(unit.GetTemperatureDays(), 126);

    const QImage shot = uitest::Shot(*dialog, "unit-editor-temperature");
    const QRect label(page.MinimumLabel()->mapTo(dialog.get(), QPoint(0, 0)), page.MinimumLabel()->size());
    EXPECT_GT(uitest::InkIn(shot, label, page.palette().color(QPalette::Window)), 0) << "the label is drawn";
}

TEST_F(EditUnitDialogTest, KelvinDisplayPassesOrdinaryTemperatures)
{
    CVehicle unit = Trovex();
    auto dialog = Open(unit, eTemperaturePage, NOrbelMetrics::eTemperatureKelvin);
    Show<CEditUnitTemperatureSubDialog>(*dialog, eTemperaturePage);
    // The limits that read 2.0 and 8.0 in Celsius are 275.15 and 281.15 in kelvin, and the checks
    // must accept them in this display too.
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Take().empty());
}

TEST_F(EditUnitDialogTest, TemperaturePageOnlyForArdoFullPrimary)
{
    CVehicle unit = Trovex();
    // The type still fits and only the mode differs from the usual unit, so the greyed page is due
    // to the mode alone.
    unit.SetMultipleBaseStationMode(CVehicle::eSecondary);
    auto dialog = Open(unit);
    auto& page = Show<CEditUnitTemperatureSubDialog>(*dialog, eTemperaturePage);
    EXPECT_FALSE(page.TypeButton(0)->isEnabled());
    EXPECT_FALSE(page.AlarmGroup()->isEnabled());
}

TEST_F(EditUnitDialogTest, SymbolDrawnInItsColourAndChosenFromTheList)
{
    CVehicle unit = Trovex();
    auto dialog = Open(unit);
    auto& general = Show<CEditUnitGeneralSubDialog>(*dialog, eGeneralPage);
    const QImage shot = uitest::Shot(*dialog, "unit-editor-general");
    int green = 0;
    // Counts the exact colour given to the symbol in Trovex. The threshold of 50 asks for a real
    // shape and not a few stray pixels, and leaves room for smoothed edges.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) green += shot.pixelColor(x, y) == QColor(0, 160, 0) ? 1 : 0;
    }
    EXPECT_GT(green, 50) << "the symbol in its colour";

    EXPECT_FALSE(general.IsSymbolListVisible());
    general.OnChooseVehicleSymbolButton();
    EXPECT_TRUE(general.IsSymbolListVisible());
    uitest::Shot(*dialog, "unit-editor-symbols");
    // Choosing an entry also closes the list. This entry is the symbol with code 69 that OK stores
    // at the end.
    general.OnSelchangeVehicleSymbolList(2);
    EXPECT_FALSE(general.IsSymbolListVisible());
    general.OnChooseVehicleSymbolButton();
    general.OnChooseVehicleSymbolButton();  // "Change" again hides it
    EXPECT_FALSE(general.IsSymbolListVisible());
    // Calls the handler with a colour directly, so no colour chooser has to be opened.
    general.OnColourChosen(RGB(200, 0, 0));
    dialog->accept();
    EXPECT_EQ(static_cast<unsigned char>(unit.GetSymbolChar()), 69);
    EXPECT_EQ(unit.GetSymbolColour(), RGB(200, 0, 0));
}

TEST_F(EditUnitDialogTest, HelpAndCancel)
{
    CVehicle unit = Trovex();
    const CVehicle before = unit;
    auto dialog = Open(unit);
    dialog->OnHelp();
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{CEditUnitZelkPrefsDialog::kHelpText}));
    // F1, the Help button and a direct call must all lead to the same text.
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(messages.Take(), (std::vector<std::string>{CEditUnitZelkPrefsDialog::kHelpText}));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(messages.Take().size(), 1u);
    auto& general = Show<CEditUnitGeneralSubDialog>(*dialog, eGeneralPage);
    // Makes a real change first, since cancelling an untouched dialog would prove nothing.
    general.RadioChoice()->click();
    dialog->reject();
    EXPECT_EQ(unit.GetRadioCommsMethod(), before.GetRadioCommsMethod()) << "Cancel writes nothing";
}

TEST_F(EditUnitDialogTest, ChoosingRadioWritesTheRadioLink)
{
    CVehicle unit = Trovex();
    auto dialog = Open(unit);
    auto& general = Show<CEditUnitGeneralSubDialog>(*dialog, eGeneralPage);
    // The choice is made on the general page, and the pages shown afterwards must already follow
    // it before anything is written.
    general.RadioChoice()->click();
    auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
    EXPECT_FALSE(gsm.TypeList()->isEnabled());
    auto& phonebook = Show<CEditUnitPhonebookSubDialog>(*dialog, ePhonebookPage);
    EXPECT_FALSE(phonebook.UseCheck()->isEnabled());
    auto& radio = Show<CEditUnitRadioCommsSubDialog>(*dialog, eRadioPage);
    EXPECT_TRUE(radio.UnitTypeGroup()->isEnabled());
    // The ports are COM1, COM4 and "Disabled", so index 1 is COM4.
    radio.PortList()->setCurrentIndex(1);
    dialog->accept();
    EXPECT_EQ(unit.GetDataCommsMethod(), CVehicle::eNoDataComms);
    EXPECT_EQ(unit.GetRadioCommsMethod(), CVehicle::eTDMARadio);
    // Changing to radio drops the settings of the data link: the number Trovex had is emptied and
    // its schedule "night" becomes "Default".
    EXPECT_EQ(unit.GetDataPhoneNumber(), "");
    EXPECT_EQ(unit.GetLogScheduleName(), "Default");
    EXPECT_EQ(unit.GetBaseUnitPortId(), "COM4");
}

}  // namespace

namespace {

// Each row of the enabling table, on the pages themselves: the controls a
// user sees greyed or not.
TEST_F(EditUnitDialogTest, EnablingTableOnThePages)
{
    // One kind of unit with what decides its enabling: the link, the type and the station mode.
    struct Row {
        const char* name;
        bool radio;
        CVehicle::E_DataCommsMethod type;
        CVehicle::E_MultipleBasestationMode mode;
    };
    // The radio row keeps the type and mode of the second row, so any difference between the two
    // comes from the link alone.
    const Row rows[] = {
        {"radio", true, CVehicle::eTrovexUnit, CVehicle::ePrimary},
        {"Ardo Full primary", false, CVehicle::eTrovexUnit, CVehicle::ePrimary},
        {"Ardo Full secondary", false, CVehicle::eTrovexUnit, CVehicle::eSecondary},
        {"Ardo Full compatible", false, CVehicle::eTrovexUnit, CVehicle::eCompatible},
        {"Ardo Lite primary", false, CVehicle::eFalcomStepp, CVehicle::ePrimary},
        {"Ardo Lite secondary", false, CVehicle::eFalcomStepp, CVehicle::eSecondary},
        {"Benefon", false, CVehicle::eBenefonPhone, CVehicle::eNotApplicable},
        {"TrackBox", false, CVehicle::eTrackBox, CVehicle::eNotApplicable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVehicle unit = Trovex();
        unit.SetDataCommsMethod(row.type);
        unit.SetMultipleBaseStationMode(row.mode);
        // The three upload options are on in every row, so a set list or radius that is still grey
        // is grey because of the type, mode or link, not an unticked box.
        unit.SetEnablePhonebookUpload(true);
        unit.SetEnableGeofencesUpload(true);
        unit.SetEnableAutoGeofence(true);
        if (row.radio) unit.SetRadioCommsMethod(CVehicle::eTDMARadio);
        auto dialog = Open(unit);
        // Taken before the pages are visited and then compared with each of them, so it also shows
        // that going through the pages does not change what is enabled.
        const UnitEnabling on = dialog->Enabling();

        auto& gsm = Show<CEditUnitGSMCommsSubDialog>(*dialog, eGSMPage);
        EXPECT_EQ(gsm.TypeList()->isEnabled(), on.gsm.type);
        EXPECT_EQ(gsm.ScheduleList()->isEnabled(), on.gsm.schedule);
        EXPECT_EQ(gsm.StationButton(0)->isEnabled(), on.gsm.stationMode);
        EXPECT_EQ(gsm.StationButton(2)->isEnabled(), on.gsm.compatible);
        EXPECT_EQ(gsm.AccessCodeEdit()->isEnabled(), on.gsm.accessCode);
        EXPECT_EQ(gsm.LoggingEdit()->isEnabled(), on.gsm.logging);

        auto& radio = Show<CEditUnitRadioCommsSubDialog>(*dialog, eRadioPage);
        EXPECT_EQ(radio.UnitTypeGroup()->isEnabled(), on.radio);
        // Compares with the row itself as well, so that the page and the dialog's own answer
        // cannot both be wrong and still agree.
        EXPECT_EQ(radio.UnitTypeGroup()->isEnabled(), row.radio);

        auto& phonebook = Show<CEditUnitPhonebookSubDialog>(*dialog, ePhonebookPage);
        EXPECT_EQ(phonebook.UseCheck()->isEnabled(), on.phonebook.use);
        EXPECT_EQ(phonebook.SetList()->isEnabled(), on.phonebook.select);

        auto& geofence = Show<CEditUnitGeofenceSubDialog>(*dialog, eGeofencePage);
        EXPECT_EQ(geofence.UseCheck()->isEnabled(), on.geofence.use);
        EXPECT_EQ(geofence.SetList()->isEnabled(), on.geofence.select);
        EXPECT_EQ(geofence.AutoCheck()->isEnabled(), on.geofence.autoGeofence);
        EXPECT_EQ(geofence.RadiusEdit()->isEnabled(), on.geofence.autoRadius);

        auto& temperature = Show<CEditUnitTemperatureSubDialog>(*dialog, eTemperaturePage);
        EXPECT_EQ(temperature.TypeButton(0)->isEnabled(), on.temperature.page);
    }
}

TEST_F(EditUnitDialogTest, WithoutAUnitThePagesKeepTheirDefaults)
{
    // The null unit leaves nothing to load from or write to, so the pages show their built-in
    // values and OK merely closes the dialog.
    CEditUnitZelkPrefsDialog dialog(fleet.Sources(), false, NOrbelMetrics::eTemperatureCelsius, nullptr, nullptr,
                                    CEditUnitZelkPrefsDialog::Services());
    dialog.SetStartPage(9);  // out of range: nothing changes
    dialog.show();
    EXPECT_EQ(dialog.GetCurrentPage(), &dialog.Page(eGeneralPage));
    EXPECT_EQ(dialog.Values().general.symbol, 'D');
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace

}  // namespace edit_unit_dialog_cases

// "unit-editor-new", "unit-editor-trovex", "unit-editor-benefon",
// "unit-editor-radio": the unit editor over a new unit and over generated
// units of each kind, with schedules, TDMA base units and the generated
// phonebook and geofence sets. Schedule and set buttons only log here.
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "shared/log/Log.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

#include <functional>

namespace {

// Opens the unit editor on a unit that is either left as constructed or filled by one of the three
// functions Trovex, Benefon and Radio. MakeEditor creates the data, runs the fill function, and
// only then builds the dialog with pointers to the unit and its collections. The holder of the
// data becomes a child of the dialog, so the pointers stay valid while the dialog exists. The
// services do no real work: they log or return fixed values.
struct UnitEditorData : settingsdemo::Data {
    explicit UnitEditorData(QObject* owner) : settingsdemo::Data(owner)
    {
        for (const char* name : {"Night", "Weekend", "Early Shift"}) {
            auto schedule = std::make_unique<CLogSchedule>();
            schedule->SetScheduleName(name);
            schedules.AddSchedule(schedule);
        }
        int port = 1;
        // Gives Base North COM1 and Base South COM2; Radio refers to the second by its name, so
        // the two spellings must stay the same.
        for (const char* id : {"Base North", "Base South"}) {
            auto base = std::make_unique<CVehicle>(id, "");
            base->SetRadioCommsMethod(CVehicle::eTDMARadio);
            base->SetDataCommsMethod(CVehicle::eNoDataComms);
            base->SetBaseUnitPortId("COM" + std::to_string(port++));
            vehicles.AddVehicle(base);
        }
    }

    CLogScheduleCollection schedules;
    CVehicleCollection vehicles;
    CVehicle unit;
};

void Trovex(CVehicle& unit, CSetCollection& phonebookSets)
{
    unit.SetUniqueId("Van 7");
    unit.SetDataPhoneNumber("+44 7700 900123");
    unit.SetVoicePhoneNumber("07700 900456");
    unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
    unit.SetMultipleBaseStationMode(CVehicle::ePrimary);
    unit.SetLogScheduleName("night");
    unit.SetSymbolDetails(static_cast<char>(89), 0x0000A000);
    unit.SetEnablePhonebookUpload(true);
    phonebookSets.GotoStart();
    // Takes the first set in the collection; if there is none, the unit keeps the phonebook set it
    // was constructed with.
    if (CSet* set = phonebookSets.GetNext()) unit.SetPhonebookSetId(set->GetSetId(), false);
    unit.SetTemperatureSensorType(CVehicle::eFourSensorDevice);
    // Only sensors 0 and 1 are filled; the others of the four-sensor device keep their constructed
    // state.
    unit.SetSensorInfo(0, true, true, 275.15, true, 281.15, false);
    unit.SetSensorInfo(1, true, false, 263.15, true, 278.15, true);
}

// The sets are not needed here, but the parameter keeps the signature that MakeEditor expects of a
// fill function.
void Benefon(CVehicle& unit, CSetCollection&)
{
    unit.SetUniqueId("Phone 3");
    unit.SetDataPhoneNumber("+44 7700 900777");
    unit.SetDataCommsMethod(CVehicle::eBenefonPhone);
    unit.SetSymbolDetails(static_cast<char>(103), 0x000000C0);
}

void Radio(CVehicle& unit, CSetCollection&)
{
    unit.SetUniqueId("Radio 12");
    unit.SetRadioCommsMethod(CVehicle::eTDMARadio);
    // This unit is reached by radio through its base unit, so it has no data comms method or phone
    // number.
    unit.SetDataCommsMethod(CVehicle::eNoDataComms);
    unit.SetRemoteUnitId(12);
    unit.SetBaseUnitId("Base South");
}

QWidget* MakeEditor(const char* title, int startPage, const std::function<void(CVehicle&, CSetCollection&)>& fill)
{
    auto* holder = new QObject;
    auto* data = new UnitEditorData(holder);
    // The new unit passes an empty function, and calling that would throw std::bad_function_call.
    if (fill) fill(data->unit, data->phonebookSets);
    CEditUnitZelkPrefsDialog::Sources sources{&data->schedules, &data->vehicles, &data->phonebookSets,
                                              &data->phonebook,  &data->geofenceSets, &data->geofences};
    CEditUnitZelkPrefsDialog::Services services;
    // Logs the message id and answers 0 for each message, so nothing leaves the window.
    services.sendMessage = [](platform::AppMessage message) -> std::intptr_t {
        CLog::AddToLog(CLog::Info, "unit editor demo: message 0x%X", message.id);
        return 0;
    };
    services.editSet = [](CEditUnitZelkPrefsDialog::SetKind, const Cint64& id) {
        CLog::AddToLog(CLog::Info, "unit editor demo: edit set %s", id.GetFormattedString().c_str());
    };
    // A fixed list keeps the editor independent of the ports of the machine; it includes 1 and 2,
    // which the base units use.
    services.enumeratePorts = [] { return std::vector<unsigned>{1, 2, 5}; };
    services.applicationName = "KOVRA";
    auto* dialog = new CEditUnitZelkPrefsDialog(sources, false, NOrbelMetrics::eTemperatureCelsius, &data->unit,
                                                nullptr, services);
    // Done after construction because the dialog needs the data first; Qt deletes children after
    // the dialog's own destructor has run, so the data is still there during it.
    holder->setParent(dialog);
    dialog->SetTitle(title);
    dialog->SetStartPage(startPage);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("unit-editor-new", [](const windowdemo::DemoOptions&) {
    return MakeEditor("New Unit", uniteditor::eGeneralPage, {});
});
// Starts on the temperature page because Trovex is the fill function that sets sensor values.
KOVRA_DEMO_WINDOW("unit-editor-trovex", [](const windowdemo::DemoOptions&) {
    return MakeEditor("Edit Unit: Van 7", uniteditor::eTemperaturePage, Trovex);
});
KOVRA_DEMO_WINDOW("unit-editor-benefon", [](const windowdemo::DemoOptions&) {
    return MakeEditor("Edit Unit: Phone 3", uniteditor::eGSMPage, Benefon);
});
KOVRA_DEMO_WINDOW("unit-editor-radio", [](const windowdemo::DemoOptions&) {
    return MakeEditor("Edit Unit: Radio 12", uniteditor::eRadioPage, Radio);
});

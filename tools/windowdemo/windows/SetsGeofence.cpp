// "sets-geofence": the set editor over the generated places used as geofences.
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

KOVRA_DEMO_WINDOW("sets-geofence", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new CSetSelectionDialog;
    auto* data = new settingsdemo::Data(dialog);
    dialog->SetCollections(&data->geofences, &data->geofenceSets);
    dialog->SetDialogTitle("Geofence");
    dialog->SetItemsName("Geofences");
    dialog->SetMaxUploadBytes(1288);
    return dialog;
});

// "geofence-chooser": the geofence chooser in its single-selection form (as
// the tote view sends one geofence by SMS) over a generated upload.
#include "lumvex/dialogs/settings/sets/SelectGeofencesDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

KOVRA_DEMO_WINDOW("geofence-chooser", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* holder = new QObject;
    auto* data = new settingsdemo::Data(holder);
    auto* dialog = new CSelectGeofencesDialog(data->upload, data->chosen);
    holder->setParent(dialog);
    dialog->AllowOnlySingleSelection();
    dialog->SetSingleAllowedSelection(1);
    dialog->SetOKButtonText("Send");
    return dialog;
});

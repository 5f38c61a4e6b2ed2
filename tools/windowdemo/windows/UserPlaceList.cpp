// "place-list": the list of the generated user places.
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

// Gives the dialog pointers into the data and makes the data's holder its child, so that they stay
// valid until the dialog is destroyed.
KOVRA_DEMO_WINDOW("place-list", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* holder = new QObject;
    auto* data = new settingsdemo::Data(holder);
    auto* dialog = new CUserPlaceListDialog(&data->places, &data->geofenceModifier);
    holder->setParent(dialog);
    return dialog;
});

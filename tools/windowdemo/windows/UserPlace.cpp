// "place": the user place editor on a generated geofence place, expanded.
#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

KOVRA_DEMO_WINDOW("place", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* holder = new QObject;
    auto* data = new settingsdemo::Data(holder);
    data->places.GotoStart();
    data->places.GetNext();
    CUserPlace* place = data->places.GetNext();  // a geofence, alert on enter
    auto* dialog = new CUserPlaceDialog(place, false);
    holder->setParent(dialog);
    dialog->SetExpanded(true);
    return dialog;
});

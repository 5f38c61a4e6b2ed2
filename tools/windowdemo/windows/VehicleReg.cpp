// "vehicle-reg": the Set Trovex Parameters dialog for a special unit, its
// fuel meter "Not Set".
#include "lumvex/dialogs/units/special/VehicleRegDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("vehicle-reg", [](const windowdemo::DemoOptions&) -> QWidget* {
    return new CVehicleRegDialog("___SetTrovexParams");
});

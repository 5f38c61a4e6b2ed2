// "fuel-meter": the Fuel Meter Setup dialog over the ignition record's
// meter tables.
#include "lumvex/dialogs/units/special/FuelMeterSetupDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("fuel-meter", [](const windowdemo::DemoOptions&) -> QWidget* {
    return new CFuelMeterSetupDialog(StandardFuelMeterTypes());
});

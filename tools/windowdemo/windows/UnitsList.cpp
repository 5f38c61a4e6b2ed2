// "units": the Units Collection dialog over a generated fleet; the unit
// editor opens over the fleet's schedules, the back end only logs.
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/FleetDemoData.h"

KOVRA_DEMO_WINDOW("units", [](const windowdemo::DemoOptions& options) -> QWidget* {
    auto* holder = new QObject;
    auto* fleet = new fleetdemo::Fleet(options.units, holder);
    auto* backEnd = new fleetdemo::LoggingUnitBackEnd(holder);
    unitslist::UnitEditorSettings settings;
    settings.sources.schedules = &fleet->schedules;
    settings.sources.vehicles = &fleet->vehicles;
    auto* dialog = new CVehicleCollectionDialog(fleet->vehicles, *backEnd, unitslist::ModalUnitEditor(settings));
    holder->setParent(dialog);
    return dialog;
});

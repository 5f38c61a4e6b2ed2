// "select-schedule": the schedule chooser over generated schedule names.
#include "lumvex/dialogs/schedules/choice/ScheduleChoiceDialogs.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/FleetDemoData.h"

// Collects the schedule names from a fleet that lives only for this call, so the dialog is given
// the names and not the fleet.
KOVRA_DEMO_WINDOW("select-schedule", [](const windowdemo::DemoOptions&) -> QWidget* {
    fleetdemo::Fleet fleet(0, nullptr);
    std::vector<std::string> names;
    fleet.schedules.GetLogScheduleIds(names);
    return new CSelectScheduleDialog(names, "KOVRA");
});

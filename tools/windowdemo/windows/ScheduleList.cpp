// "schedules": the Call Schedules dialog over generated schedules.
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/FleetDemoData.h"

// The fleet and the back end are created with one holder object, which becomes a child of the
// dialog once that exists, so that deleting the dialog deletes the holder too.
KOVRA_DEMO_WINDOW("schedules", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* holder = new QObject;
    auto* fleet = new fleetdemo::Fleet(0, holder);
    auto* backEnd = new fleetdemo::LoggingScheduleBackEnd(holder);
    auto* dialog = new CLogScheduleCollectionDialog(fleet->schedules, *backEnd, schedulelist::ModalScheduleEditor());
    holder->setParent(dialog);
    return dialog;
});

// "schedule-editor": the schedule editor on a generated schedule with its
// daily call times.
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/FleetDemoData.h"

namespace {
struct Values : QObject {
    explicit Values(const CLogSchedule* schedule) : values(scheduleedit::ScheduleEditValues::From(schedule)) {}
    scheduleedit::ScheduleEditValues values;
};
}  // namespace

KOVRA_DEMO_WINDOW("schedule-editor", [](const windowdemo::DemoOptions&) -> QWidget* {
    fleetdemo::Fleet fleet(0, nullptr);
    auto* holder = new Values(fleet.schedules.GetScheduleWithName("Night"));
    auto* dialog = new CNewLogScheduleDialog(holder->values);
    holder->setParent(dialog);
    return dialog;
});

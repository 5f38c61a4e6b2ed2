// "default-schedule": the Default Schedule Applies question.
#include "lumvex/dialogs/schedules/choice/ScheduleChoiceDialogs.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("default-schedule", [](const windowdemo::DemoOptions&) -> QWidget* {
    return new CDefaultScheduleDialog;
});

// "driverpresets": the 32 driver presets, replies and a report among them.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/DriverMessagesDemoData.h"

#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"

namespace {

QWidget* MakeDriverPresets(const windowdemo::DemoOptions& options)
{
    auto* fleet = new drivermessagesdemo::Fleet(options.units, nullptr);
    auto* dialog = new drivermessages::CDriverPresetsDialog(fleet->driverPresets, "Kovra");
    fleet->setParent(dialog);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("driverpresets", MakeDriverPresets);

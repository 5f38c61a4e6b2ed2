// "sendpresets": the preset send texts editor over a few generated texts,
// in manual order.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/DriverMessagesDemoData.h"

#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"

namespace {

QWidget* MakeSendPresets(const windowdemo::DemoOptions& options)
{
    auto* fleet = new drivermessagesdemo::Fleet(options.units, nullptr);
    fleet->prefs.PresetMessagesSortType = 1;
    auto* dialog = new drivermessages::CPresetSendMessagesDialog(fleet, fleet->prefs);
    fleet->setParent(dialog);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("sendpresets", MakeSendPresets);

// "composer": the in-cab message composer over a generated fleet, one unit
// preselected.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/DriverMessagesDemoData.h"

#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"

namespace {

// Opens the composer over a fleet that serves as its document, preferences and host, so the fleet
// has to exist first and starts without an owner. It then becomes the dialog's child, which Qt
// deletes only after the dialog's own destructor has run.
QWidget* MakeComposer(const windowdemo::DemoOptions& options)
{
    auto* fleet = new drivermessagesdemo::Fleet(options.units, nullptr);
    auto* dialog = new drivermessages::CSendInCabMessageDialog(fleet, drivermessages::EDialogType::InCabMessage,
                                                               fleet->prefs, *fleet);
    fleet->setParent(dialog);
    dialog->SetPreselectedVehicles({"VAN02"});
    dialog->Initialise();
    dialog->resize(760, 460);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("composer", MakeComposer);

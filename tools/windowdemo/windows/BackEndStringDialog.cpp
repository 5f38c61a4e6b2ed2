// "stringdialog": the one-line text dialog, as the tote asks for a new fleet name.
#include "platform/ui/StringDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QLineEdit>

KOVRA_DEMO_WINDOW("stringdialog", [](const windowdemo::DemoOptions&) {
    auto* dialog = new platform::ui::CStringDialog("Enter the name of the new fleet:", nullptr, "Kovra");
    dialog->Edit()->setText("North Vans");
    return dialog;
});

// "gazetteer": the gazetteer dialog as the main map opens it, on "&Postcode".
#include "tools/windowdemo/DemoRegistry.h"

#include "lumvex/dialogs/gazetteer/GazetteerDialog.h"

KOVRA_DEMO_WINDOW("gazetteer", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new gazetteer::CGazetteerDialog;
    dialog->SetEnableLocalitySearch(false);
    return dialog;
});

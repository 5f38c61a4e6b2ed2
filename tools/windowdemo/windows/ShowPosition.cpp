// "showposition": the show position dialog with an address and a position
// inside the national grid (two lines).
#include "lumvex/dialogs/showposition/ShowPositionDialog.h"
#include "lumvex/views/map/markers/MapMarkers.h"
#include "shared/address/PostCode.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("showposition", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new CShowPositionDialog;
    dialog->SetAddressPosition("12 Station Road, Southmere, Hampshire, SO14 7DU");
    dialog->SetMapPosition(PositionText(CPostCode::NoAddress(50.9097, -1.4044, 442000, 112000)));
    return dialog;
});

// "tracking": the tracking dialog as the tote opens it (limit 1, the
// interval parts disabled).
#include "lumvex/dialogs/tote/TrackingDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("tracking", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new CTrackingDialog;
    dialog->SetMaxNumMessages(100);
    return dialog;
});

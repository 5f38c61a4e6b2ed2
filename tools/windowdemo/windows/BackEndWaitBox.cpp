// "waitbox": the "Please wait:" box as shut-down shows it.
#include "platform/ui/WaitModelessDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("waitbox", [](const windowdemo::DemoOptions&) {
    auto* box = new platform::ui::CWaitModelessDialog(nullptr);
    box->SetTitle("Shut Down Background Tasks");
    box->SetWaitReason("Shutting down");
    box->SetWaitObject("Log Arbitrator: ");
    box->EnableCloseBox();  // else it refuses the close that ends the demo
    return box;
});

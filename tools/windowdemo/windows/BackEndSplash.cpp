// "splash": the start-up splash with a status line and an error line.
#include "platform/ui/SplashWnd.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("splash", [](const windowdemo::DemoOptions& options) {
    auto* splash = new platform::ui::CSplashWnd(platform::ui::CSplashWnd::DefaultImage());
    splash->SetText("Loading " + std::to_string(options.units) + " units ...");
    splash->SetError("Map file MainMap.gst not found");
    return splash;
});

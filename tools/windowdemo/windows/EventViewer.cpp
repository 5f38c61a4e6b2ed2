// "events": the event viewer over a history fed with events of every
// category; the unacknowledged SOS opens its info window.
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/events/EventFeed.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"
#include "platform/ui/QtUserInterfaceThread.h"

namespace {

// The back end the viewer needs, alive as long as the demo.
struct DemoBackEnd {
    windowdemo::NoWindows noWindows;
    platform::ui::QtUserInterfaceThread ui;
    drevant::CWindowMessageRelay relay;
    COrbelEventHistory history;
    drevant::events::CEventKeeper keeper {ui, relay, [this] { return &history; }, [] { return false; }};
    DemoBackEnd() { history.SetWindowSender(&noWindows); }
};

QWidget* MakeEventViewer(const windowdemo::DemoOptions&)
{
    auto* backEnd = new DemoBackEnd;
    lumvex::events::EventViewerLinks links;
    links.tell = [](const std::string&) {};
    links.ask = [](const std::string&) { return true; };
    links.mainWindow = [] { return QRect(40, 40, 900, 600); };
    auto* viewer = new lumvex::events::EventViewerDialog(backEnd->keeper, links);
    for (const auto& event : lumvex::events::SampleEventFeed()) backEnd->keeper.Keep(*event);
    QObject::connect(viewer, &QObject::destroyed, [backEnd] { delete backEnd; });
    return viewer;
}

}  // namespace

KOVRA_DEMO_WINDOW("events", MakeEventViewer);

// "feed": the diagnostic view listening to a relay that the scripted feed
// fills from a worker thread, as a running engine would.
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/views/diagnostic/DiagnosticView.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/ScriptedFeed.h"

#include <QObject>

namespace {

constexpr std::chrono::milliseconds kFeedInterval {150};
constexpr int kFirstRound = 6;

// The relay and the feed live as long as the view; the feed stops first.
struct FeedBackdrop : QObject {
    explicit FeedBackdrop(int units) : feed(relay, units, kFeedInterval) {}
    ~FeedBackdrop() override { feed.Stop(); }
    platform::ui::QtUserInterfaceThread ui;
    drevant::CWindowMessageRelay relay;
    windowdemo::CScriptedFeed feed;
};

QWidget* MakeFeed(const windowdemo::DemoOptions& options)
{
    lumvex::diagnostic::DiagnosticViewOptions viewOptions;
    viewOptions.timeColumn = true;
    auto* view = new lumvex::diagnostic::DiagnosticView(viewOptions);
    auto* backdrop = new FeedBackdrop(options.units);
    // The cycle's first round is shown at once, so the window is never
    // empty; the worker thread then goes on from the start.
    for (int step = 0; step < kFirstRound; ++step) {
        for (const platform::AppMessage& report : windowdemo::FeedReports(options.units, step)) {
            if (const auto* line = platform::PayloadIn<platform::WM_APP_DIAGNOSTICS_TEXT>(report))
                view->AddLine(line->text, line->level);
        }
    }
    view->Flush();
    view->ListenTo(backdrop->ui, backdrop->relay);
    backdrop->feed.Start();
    QObject::connect(view, &QObject::destroyed, backdrop, [backdrop] { delete backdrop; });
    view->resize(760, 260);
    return view;
}

}  // namespace

KOVRA_DEMO_WINDOW("feed", MakeFeed);

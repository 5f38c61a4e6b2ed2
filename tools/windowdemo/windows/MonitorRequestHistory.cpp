// "requesthistory": the call request history over a call history of twelve
// entries at most, the recorder logging what a scripted queue reports.
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "tools/windowdemo/windows/MonitorDemoData.h"

namespace {

QWidget* MakeRequesthistory(const windowdemo::DemoOptions& options)
{
    auto* backdrop = new monitordemo::HistoryBackdrop<CCallRequest>(drevant::RequestQueueReports);
    backdrop->history.SetMaxRequestLogSize(12);
    const int units = std::max(options.units, 1);
    for (int i = 0; i < 9; ++i)
        backdrop->history.LogCallRequest(*monitordemo::DemoRequest(i % units));
    auto* window = new monitors::CCallRequestHistoryDialog(backdrop->recorder, nullptr, backdrop->user);
    backdrop->setParent(window);
    auto next = std::make_shared<int>(9);
    monitordemo::Script(window, 800, [backdrop, next, units] {
        backdrop->queue.Queue(monitordemo::DemoRequest((*next)++ % units));
        backdrop->queue.HandOut();
    });
    window->resize(640, 240);
    return window;
}

}  // namespace

KOVRA_DEMO_WINDOW("requesthistory", MakeRequesthistory);

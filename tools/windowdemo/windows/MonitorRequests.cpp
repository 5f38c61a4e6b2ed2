// "requests": the call request queue, fed by a script that queues calls of
// a generated fleet and hands them out to modems.
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"
#include "tools/windowdemo/windows/MonitorDemoData.h"

namespace {

QWidget* MakeRequests(const windowdemo::DemoOptions& options)
{
    auto* backdrop = new monitordemo::Backdrop;
    auto* window = new monitors::CCallRequestDialog(backdrop->ui, backdrop->relay, backdrop->user);
    backdrop->setParent(window);
    auto queue = std::make_shared<monitordemo::DemoQueue<CCallRequest>>(
        drevant::RequestQueueReports(&backdrop->relay));
    const int units = std::max(options.units, 1);
    for (int i = 0; i < std::min(units, 6); ++i)
        queue->Queue(monitordemo::DemoRequest(i));
    auto next = std::make_shared<int>(6);
    monitordemo::Script(window, 700, [queue, next, units] {
        if (queue->Size() > 8 || (*next % 3 == 0 && queue->Size() > 0))
            queue->HandOut();
        else
            queue->Queue(monitordemo::DemoRequest((*next) % units));
        ++*next;
    });
    window->resize(640, 200);
    return window;
}

}  // namespace

KOVRA_DEMO_WINDOW("requests", MakeRequests);

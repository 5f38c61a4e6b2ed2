// "notifications": the call notification queue, fed by a script of calls
// ending (one of an unidentified incoming call, some without connection)
// and the scheduler taking them.
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"
#include "tools/windowdemo/windows/MonitorDemoData.h"

namespace {

QWidget* MakeNotifications(const windowdemo::DemoOptions&)
{
    auto* backdrop = new monitordemo::Backdrop;
    auto* window = new monitors::CCallNotificationDialog(backdrop->ui, backdrop->relay);
    backdrop->setParent(window);
    auto queue = std::make_shared<monitordemo::DemoQueue<CCallNotification>>(
        drevant::NotificationQueueReports(&backdrop->relay));
    for (int i = 0; i < 5; ++i)
        queue->Queue(monitordemo::DemoNotification(i));
    auto next = std::make_shared<int>(5);
    monitordemo::Script(window, 900, [queue, next] {
        if (*next % 2 == 0)
            queue->HandOut();
        else
            queue->Queue(monitordemo::DemoNotification(*next));
        ++*next;
    });
    window->resize(820, 200);
    return window;
}

}  // namespace

KOVRA_DEMO_WINDOW("notifications", MakeNotifications);

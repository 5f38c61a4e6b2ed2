// "notificationhistory": the call notification history, the recorder
// logging the notifications a scripted queue reports.
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "tools/windowdemo/windows/MonitorDemoData.h"

namespace {

// Shows a history that opens with seven notifications logged directly and then takes in one more
// every 800 ms, by way of the queue, the relay and the recorder. The backdrop must exist before
// the window, which is built on its recorder, and becomes the window's child afterwards.
QWidget* MakeNotificationhistory(const windowdemo::DemoOptions&)
{
    auto* backdrop = new monitordemo::HistoryBackdrop<CCallNotification>(drevant::NotificationQueueReports);
    backdrop->history.SetMaxNotificationLogSize(12);
    for (int i = 0; i < 7; ++i)
        backdrop->history.LogCallNotification(*monitordemo::DemoNotification(i));
    auto* window = new monitors::CCallNotificationHistoryDialog(backdrop->recorder, nullptr, backdrop->user);
    backdrop->setParent(window);
    auto next = std::make_shared<int>(7);
    monitordemo::Script(window, 800, [backdrop, next] {
        backdrop->queue.Queue(monitordemo::DemoNotification((*next)++));
        // Handing out at once leaves the queue empty between ticks.
        backdrop->queue.HandOut();
    });
    window->resize(840, 240);
    return window;
}

}  // namespace

KOVRA_DEMO_WINDOW("notificationhistory", MakeNotificationhistory);

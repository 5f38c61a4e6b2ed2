// The call request queue between real threads, as the program runs it: a
// scheduler queues calls, two modems take them, the user-interface thread
// cancels calls; the queue reports through the handler window and the
// relay to the queue window's snapshot and to the history recorder. Meant
// for the thread-sanitizer build as much as the normal one: no deadlock (the
// run ends) and no race (the sanitizer stays quiet); at the end the window
// shows exactly what the queue holds.
#include "lumvex/dialogs/monitors/histories/CallHistoryRecorder.h"
#include "lumvex/dialogs/monitors/queues/QueueSnapshot.h"

#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/threads/PriorityQueue.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kCalls = 300;
constexpr int kUnits = 25;

std::string Unit(int i) { return "U" + std::to_string(i % kUnits); }

TEST(CallQueueThreadsTest, CancellingFromTheUserInterfaceWhileSchedulerAndModemsRun)
{
    using Queue = drevant::TPriorityQueue<CCallRequest>;
    Queue queue(drevant::descending, 5, 32);
    std::atomic<int> cancelled {0};

    // The user-interface thread: its own handler cancels calls by unit.
    platform::LoopDispatcher ui([&queue, &cancelled](const platform::AppMessage& message) -> intptr_t {
        if (const auto* unit = platform::PayloadIn<platform::WM_APP_CANCEL_QUEUED_CALL>(message)) {
            const CCallRequest key(*unit);
            if (queue.RemoveQueuedItem(key))
                ++cancelled;
        }
        return 0;
    });
    drevant::CWindowMessageRelay relay;
    drevant::CHandlerWindow handler(ui, relay);
    queue.ReportState(drevant::RequestQueueReports(&handler.Target()));

    // The queue window's snapshot, on the user-interface thread only.
    monitors::TQueueSnapshot<CCallRequest> shown;
    auto window = ui.AddReceiver([&shown](const platform::AppMessage& message) -> intptr_t {
        if (const auto* report = drevant::RequestQueueReportIn(message))
            shown.Accept(**report);
        return 0;
    });
    drevant::CWindowRelaySlot slot(platform::AppWindow::CallRequestQueueWindow, *window);
    slot.Connect(relay);
    CCallHistory history;
    monitors::CCallHistoryRecorder recorder(ui, relay, &history);

    std::atomic<int> queued {0};
    std::atomic<bool> modemsStop {false};
    std::atomic<int> taken {0};
    std::thread scheduler([&] {
        for (int i = 0; i < kCalls; ++i) {
            auto* request = new CCallRequest(Unit(i), "0123");
            request->SetArbitraryPriority(1 + i % 9, COleDateTime(2024, 1, 1, 0, 0, 0), 0);
            if (queue.Queue(request))
                ++queued;
            else
                delete request;  // full: the scheduler keeps it, here it gives it up
        }
    });
    std::vector<std::thread> modems;
    for (int m = 0; m < 2; ++m)
        modems.emplace_back([&] {
            while (!modemsStop)
                if (queue.DeQueue())
                    ++taken;
        });
    for (int i = 0; i < kCalls; ++i) {
        ui.Post(platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(Unit(i * 7)));
    }

    scheduler.join();
    modemsStop = true;
    for (auto& modem : modems)
        modem.join();
    // Every report posted so far is handled before this send returns.
    ui.Send(platform::AppMessage {});
    ui.Send(platform::AppMessage {});

    std::vector<std::string> inWindow;
    for (const auto& request : shown.Contents())
        inWindow.push_back(request->GetResourceName());
    std::vector<std::string> inQueue;  // what is left, taken out on this thread
    while (auto request = queue.DeQueue())
        inQueue.push_back(request->GetResourceName());
    std::sort(inWindow.begin(), inWindow.end());
    std::sort(inQueue.begin(), inQueue.end());
    EXPECT_EQ(inWindow, inQueue);
    EXPECT_EQ(queued.load(), taken.load() + cancelled.load() + static_cast<int>(inQueue.size()));
    EXPECT_EQ(static_cast<int>(history.GetRequestLog().size()), queued.load());

    slot.Disconnect(relay);
    ui.Stop();
}

}  // namespace

/*
 * Exercises the relay that hands an emitted message to the connected window slots, where a slot
 * keeps the numbers its window's filter lets through. Most windows are recorders on one loop
 * thread, while the test thread or a worker emits with Post or Send. Post does not wait for the
 * handling and Send returns with the answer, so a Send to the loop after the posts flushes it
 * before the records are compared. Tests that need a busy loop hold a receiver on a promise, which
 * they must release before they flush that loop or join its blocked sender.
 */
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace drevant {
namespace {

using platform::AppMessage;
using platform::AppWindow;
using test::RecordingWindow;

// Kept by hand: a window kind missing from this list is not checked by the filter test.
constexpr AppWindow kAllWindows[] = {
    AppWindow::HandlerWindow,     AppWindow::MainFrame,          AppWindow::MainMapView,
    AppWindow::ToteView,          AppWindow::TrackReplayView,    AppWindow::OverviewMapView,
    AppWindow::MessageView,       AppWindow::ModemStatusWindow,  AppWindow::DiagnosticView,
    AppWindow::EventHistoryWindow, AppWindow::SmsHistoryWindow,  AppWindow::CallRequestQueueWindow,
    AppWindow::CallNotificationQueueWindow, AppWindow::CallRequestHistoryWindow,
    AppWindow::CallNotificationHistoryWindow,
};

TEST(RelayTest, EveryWindowReceivesExactlyTheNumbersOfItsFilter)
{
    platform::LoopDispatcher ui;
    CWindowMessageRelay relay;
    std::vector<std::unique_ptr<RecordingWindow>> windows;
    for (AppWindow window : kAllWindows) {
        windows.push_back(std::make_unique<RecordingWindow>(ui, window));
        windows.back()->Connect(relay);
    }
    std::vector<std::uint32_t> emitted;
    for (const auto& info : platform::kAppMessageTable) emitted.push_back(info.id);
    emitted.push_back(0x818C);  // unused numbers reach nobody
    emitted.push_back(0x9000);
    for (std::size_t i = 0; i < emitted.size(); ++i) {
        // Alternate the roads: the filter does not depend on them.
        if (i % 2 == 0) relay.Post({emitted[i]});
        else relay.Send({emitted[i]});
    }
    ui.Send({});  // every post handled
    for (std::size_t w = 0; w < std::size(kAllWindows); ++w) {
        std::vector<std::uint32_t> expected;
        // The expected list follows the order of emission, so the comparison also shows that posts
        // and sends mixed on one loop are not reordered.
        for (std::uint32_t id : emitted)
            if (platform::RelayKeeps(kAllWindows[w], id)) expected.push_back(id);
        EXPECT_EQ(windows[w]->Ids(), expected) << "window " << w;
        // Two empty lists would compare equal, so a window whose filter keeps nothing must fail
        // here.
        EXPECT_FALSE(expected.empty()) << "window " << w;
    }
}

TEST(RelayTest, AWorkersSendReturnsTheAnswerFromTheUserInterfaceThread)
{
    platform::LoopDispatcher ui;
    CWindowMessageRelay relay;
    std::thread::id handledOn;
    RecordingWindow handler(ui, AppWindow::HandlerWindow, [&](const AppMessage& m) {
        handledOn = std::this_thread::get_id();
        return m.id == platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER ? intptr_t {77} : intptr_t {0};
    });
    // A second connected window without an answer: the 77 must reach the worker although this slot
    // contributes nothing.
    RecordingWindow tote(ui, AppWindow::ToteView);  // keeps nothing of this; answers nothing
    tote.Connect(relay);
    handler.Connect(relay);
    intptr_t answer = 0;
    std::thread worker([&] {
        answer = relay.Send(platform::MakeMessage<platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER>(
            std::make_shared<UnitLookup>(UnitLookup {"0777", ""})));
    });
    worker.join();
    EXPECT_EQ(answer, 77);
    EXPECT_NE(handledOn, std::this_thread::get_id());  // handled on the loop's thread
    EXPECT_EQ(relay.Send({0x9000}), 0);  // kept by nobody: no answer, no error
}

TEST(RelayTest, APostedPayloadOutlivesTheSendersBuffer)
{
    platform::LoopDispatcher ui;
    CWindowMessageRelay relay;
    RecordingWindow handler(ui, AppWindow::HandlerWindow);
    handler.Connect(relay);
    // Hold the user-interface thread so the post is handled after the
    // sender's buffer is gone.
    std::promise<void> release;
    auto blocker = ui.AddReceiver([f = release.get_future().share()](const AppMessage&) {
        f.wait();
        return intptr_t {0};
    });
    // Posted, because a Send would wait for a receiver that is released further down by this same
    // thread.
    blocker->Post({1});
    {
        char buffer[16];
        std::strcpy(buffer, "UNIT-7");
        relay.Post(platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(CallUnitsNow {std::string(buffer), {}}));
        // Overwrites the text, so a payload that merely pointed at the buffer would no longer read
        // UNIT-7.
        std::memset(buffer, 'X', sizeof buffer);
    }
    // Must come before the flush: with the loop still held, the Send below would not return.
    release.set_value();
    ui.Send({});
    const auto messages = handler.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const CallUnitsNow* call = platform::PayloadIn<platform::WM_APP_CALL_UNIT_NOW>(messages[0]);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->unit, "UNIT-7");
}

TEST(RelayTest, AnEmissionWhileAnotherThreadIsInsideASlotReachesEverySlot)
{
    CWindowMessageRelay relay;
    // Two windows whose receivers are plain dispatchers: the first blocks
    // the first sender inside its slot until the second emission is done.
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> firstSeen {0};
    std::atomic<int> secondSeen {0};
    platform::LoopDispatcher firstUi([&](const AppMessage&) {
        // The old count is tested, so just the first message blocks. Later ones pass through, and
        // set_value is not called a second time, which would throw.
        if (firstSeen++ == 0) {
            inside.set_value();
            released.wait();
        }
        return intptr_t {0};
    });
    platform::LoopDispatcher secondUi([&](const AppMessage&) {
        ++secondSeen;
        return intptr_t {0};
    });
    CWindowRelaySlot first(AppWindow::DiagnosticView, firstUi);
    CWindowRelaySlot second(AppWindow::DiagnosticView, secondUi);
    first.Connect(relay);
    second.Connect(relay);
    std::thread sender([&] { relay.Send(platform::MakeMessage<platform::WM_APP_DIAGNOSTICS_TEXT>(DiagnosticLine {})); });
    // Waits until the first sender's message is being handled, so the second emission surely meets
    // a busy slot.
    inside.get_future().wait();
    // A Post, since a Send would itself wait for the blocked first dispatcher. If the relay held a
    // lock while calling a slot, the join below would hang, as the release comes after it.
    std::thread other([&] { relay.Post(platform::MakeMessage<platform::WM_APP_DIAGNOSTICS_TEXT>(DiagnosticLine {})); });
    other.join();  // did not wait for the busy slot
    release.set_value();
    sender.join();
    // Goes straight to the dispatchers, past the relay, and returns once the message posted
    // earlier has been handled. It is counted too: one send, one post and one flush give 3.
    firstUi.Send({0});
    secondUi.Send({0});
    EXPECT_EQ(firstSeen.load(), 3);   // both emissions and the flush
    EXPECT_EQ(secondSeen.load(), 3);
}

TEST(RelayTest, TheHandlerWindowResendsQueueReportsAndNeverGetsTheTrackViewsNumber)
{
    platform::LoopDispatcher ui;
    CWindowMessageRelay relay;
    CHandlerWindow handler(ui, relay);
    std::atomic<int> served {0};
    // Both handlers share one counter and answer with its new value, so the answer tells how many
    // messages were served so far.
    handler.SetHandler(platform::WM_APP_UNIT_FLEET_CHANGED, [&](const AppMessage&) { return intptr_t {++served}; });
    handler.SetHandler(platform::WM_APP_CHANGE_UNIT_FLEET, [&](const AppMessage&) { return intptr_t {++served}; });
    RecordingWindow queueWindow(ui, AppWindow::CallRequestQueueWindow);
    RecordingWindow historyWindow(ui, AppWindow::CallRequestHistoryWindow);
    RecordingWindow trackView(ui, AppWindow::TrackReplayView);
    queueWindow.Connect(relay);
    historyWindow.Connect(relay);
    trackView.Connect(relay);

    const RequestQueueReport report = std::make_shared<const TQueueReport<CCallRequest>>();
    // Given to the handler window's own target and not to the relay, so the queue and history
    // windows can see these reports only if the handler window sends them on.
    handler.Target().Post(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_QUEUED>(report));
    handler.Target().Post(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DEQUEUED>(report));
    const platform::TextPair move {"U1", "/Fleet:/Vans:/"};
    relay.Send(platform::MakeMessage<platform::WM_APP_UNIT_FLEET_CHANGED>(move));  // for the track view only
    // The answer 1 means the change request was the first message served; had the fleet-changed
    // number just sent reached its handler, this would be 2.
    EXPECT_EQ(relay.Send(platform::MakeMessage<platform::WM_APP_CHANGE_UNIT_FLEET>(move)), 1);
    ui.Send({});
    EXPECT_EQ(queueWindow.Ids(),
              (std::vector<std::uint32_t>{platform::WM_APP_CALL_REQUEST_QUEUED, platform::WM_APP_CALL_REQUEST_DEQUEUED}));
    // Of the two reports the history window keeps the queued one; the dequeued one is stopped by
    // its filter.
    EXPECT_EQ(historyWindow.Ids(), (std::vector<std::uint32_t>{platform::WM_APP_CALL_REQUEST_QUEUED}));
    const auto history = historyWindow.Messages();
    const auto* relayed = platform::PayloadIn<platform::WM_APP_CALL_REQUEST_QUEUED>(history[0]);
    ASSERT_NE(relayed, nullptr);
    // Compares addresses: the report is passed on as the same shared object, not as a copy.
    EXPECT_EQ(relayed->get(), report.get());
    EXPECT_EQ(trackView.Ids(), (std::vector<std::uint32_t>{platform::WM_APP_UNIT_FLEET_CHANGED}));
    EXPECT_EQ(served.load(), 1);  // only the change request reached the handler window
}

}  // namespace
}  // namespace drevant

/*
 * Starts a real engine with its queues and threads, but no modem ports, and checks how it is
 * built, how it copes with a part that fails and how it shuts down. Records put into the real-time
 * queue are taken by the reaction thread, which passes them to the event manager or sends them
 * through the relay to recording windows. The event manager can hold that thread at a gate, so a
 * test decides whether it ends in time. StartUp and ShutDown run on the user-interface thread; the
 * engine object stays readable after ShutDown and is freed separately by resetting the pointer.
 */
#include "drevant/facade/Engine.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/messages/MessageRegistry.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <list>
#include <stdexcept>

namespace drevant::test {
namespace {

using platform::AppWindow;
using Kind = platform::RecordingUserServices::CallKind;
using namespace std::chrono_literals;

// An event manager whose first event can be held at a gate, and which may
// send to a window while it handles it (as the real one does).
class GatedEvents final : public IEventManager {
public:
    // Fulfilled by the engine's thread when the first event arrives; a test waits on it to know
    // that the thread is held.
    std::promise<void> entered;
    // Fulfilled by the test to let the held thread go on. Until then the thread stays inside the
    // event manager.
    std::promise<void> open;
    // Runs on the engine's thread after the gate opens. It has no lock, so a test must set it
    // before the engine starts.
    std::function<void()> whileHandling;

    // Takes over the message and clears the caller's pointer, so it is deleted here exactly once.
    // Only the first call stops at the gate: the exchange returns true once, and a second
    // set_value on the same promise would throw. Later events pass straight through.
    void NotifyEventableMessage(IOrbelDoc*, CTraceableMessage*& message) override
    {
        std::unique_ptr<CTraceableMessage> owned(message);
        message = nullptr;
        if (m_first.exchange(false)) {
            entered.set_value();
            m_gate.wait();
            if (whileHandling) whileHandling();
        }
    }
    void NotifyVehicleOutOfContact(const std::string&, const COleDateTime&, bool) override {}
    void NotifyVehicleInSOS(const COrbelEventData&, const CGPSFix*) override {}
    void NotifyBaseModemNotResponding(const std::string&, const COleDateTime&) override {}
    void NotifyLogOnBaseUnit(const COleDateTime&, const std::string&, const std::string&) override {}
    void NotifyLogOffBaseUnit(const COleDateTime&, const std::string&, const std::string&) override {}
    void NotifyDamagedLogFile(const std::string&, const std::filesystem::path&, const COleDateTime&) override {}

private:
    std::atomic<bool> m_first {true};
    // Initialised from the promise declared above, whose future can be fetched only once. That
    // promise must therefore stay declared before this member.
    std::shared_future<void> m_gate = open.get_future().share();
};

// Holds the engine together with everything it refers to. Tests connect the windows they need to
// the relay themselves, before Start, so that messages from the first moment on reach them.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { platform::SetUserServices(&userServices); }
    ~EngineTest() override
    {
        // The engine goes first, while the recorder, the relay and the event manager still exist.
        // The modem mode is a static value, so it is put back to normal here, or spot location
        // mode would carry over into the next test.
        engine.reset();
        platform::SetUserServices(nullptr);
        CModemCollection::ForceNewModemThreadsToNormalDataCallMode();
    }

    // Assigning here would build the new engine before destroying an old one, so tests that start
    // several in a loop reset the pointer first. The callback, when given, is called with a part's
    // name before that part is created and may throw to make it fail.
    void Start(EngineSettings settings = {}, EngineWaits waits = {},
               std::function<void(const std::string&)> beforeCreate = {})
    {
        engine = std::make_unique<CEngine>(relay, handler.Target(), &ui, waits);
        EngineStartUp startUp;
        startUp.beforeCreate = std::move(beforeCreate);
        startUp.events = &events;
        startUp.settings = settings;
        startUp.modemPorts = {};
        OnUiThread(ui, [&] { engine->StartUp(startUp); });
    }
    // Leaves the engine object in place, so that a test can still ask for abandoned threads and
    // thread states afterwards.
    void ShutDown()
    {
        OnUiThread(ui, [&] { engine->ShutDown(); });
    }
    // A record that raises events, into the real-time queue.
    void QueueEventableRecord()
    {
        MessagePtr record = MessageRegistry::Create(600, nullptr);
        auto* wrapped = new CTraceableMessage(record.get(), "U1");
        // Asserted, because a test that then waits for the event would hang if the record had been
        // refused.
        ASSERT_NE(engine->GetRealTimeQueue()->Queue(wrapped), eQueueFull);
    }
    // Message pumping is filtered out, so that the first and last entries can be compared with the
    // opening and closing of the wait box.
    std::vector<Kind> WaitBoxCalls() const
    {
        std::vector<Kind> kinds;
        for (const auto& call : userServices.Calls())
            if (call.kind != Kind::PumpMessages) kinds.push_back(call.kind);
        return kinds;
    }

    // Destruction runs upwards from the engine, which is listed last because it uses the relay,
    // the handler's target, the dispatcher and the event manager. The handler and the windows in
    // turn need the dispatcher above them.
    ScopedLogStore store;
    platform::RecordingUserServices userServices;
    GatedEvents events;
    platform::LoopDispatcher ui;
    CWindowMessageRelay relay;
    CHandlerWindow handler {ui, relay};
    RecordingWindow tote {ui, AppWindow::ToteView};
    RecordingWindow requestQueueWindow {ui, AppWindow::CallRequestQueueWindow};
    RecordingWindow notificationQueueWindow {ui, AppWindow::CallNotificationQueueWindow};
    std::unique_ptr<CEngine> engine;
};

// Fills the queues to their limits, then checks that the wait on an empty queue lasts its full
// time and that queued items are reported to the right window.
TEST_F(EngineTest, StartUpBuildsTheQueuesWithTheirCapacitiesWaitsAndReports)
{
    tote.Connect(relay);
    requestQueueWindow.Connect(relay);
    notificationQueueWindow.Connect(relay);
    Start();
    auto* requests = engine->GetCallRequestQueue();
    ASSERT_NE(requests, nullptr);
    for (std::uint32_t i = 0; i < CEngine::kCallRequestCapacity; ++i) {
        auto* request = new CCallRequest("U" + std::to_string(i));
        ASSERT_TRUE(requests->Queue(request)) << i;
    }
    auto* refused = new CCallRequest("U-full");
    EXPECT_FALSE(requests->Queue(refused));  // full: left with the caller
    // A refused request still belongs to the caller, so it is held here to be freed at the end of
    // the test.
    std::unique_ptr<CCallRequest> keep(refused);
    // Emptied first, since DeQueue only waits when there is nothing to hand out. The null result
    // after at least the configured time shows that the wait ran out.
    requests->ClearQueue();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(requests->DeQueue(), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(CEngine::kCallRequestWaitMs));

    auto* sms = engine->GetSmsQueue();
    ASSERT_NE(sms, nullptr);
    // Runs one step past the capacity: the indices below it are accepted and the last, equal to
    // it, must be refused.
    for (std::uint32_t i = 0; i <= COutgoingSmsQueue::kCapacity; ++i) {
        auto pdu = std::make_unique<CSmsSubmitPDU>("0777", "text " + std::to_string(i));
        EXPECT_EQ(sms->SendSMS(pdu), i < COutgoingSmsQueue::kCapacity) << i;
    }

    auto* notification = new CCallNotification();
    ASSERT_NE(engine->GetCallNotificationQueue()->Queue(notification), eQueueFull);
    // The windows receive their messages on another thread, hence the polling before the lists are
    // examined.
    EXPECT_TRUE(Eventually([&] {
        return requestQueueWindow.Ids().size() >= CEngine::kCallRequestCapacity &&
               !notificationQueueWindow.Ids().empty();
    }));
    const auto ids = requestQueueWindow.Ids();
    // An exact count: one message for each accepted request and none for the refused one.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), platform::WM_APP_CALL_REQUEST_QUEUED),
              static_cast<std::ptrdiff_t>(CEngine::kCallRequestCapacity));
    EXPECT_EQ(notificationQueueWindow.Ids().front(), platform::WM_APP_CALL_NOTIFICATION_QUEUED);
}

TEST_F(EngineTest, StartUpResumesTheThreeThreadsWhichSeeTheInstalledServices)
{
    tote.Connect(relay);
    Start();
    for (CUserThread* thread : {static_cast<CUserThread*>(engine->GetRTReactionThread()),
                                static_cast<CUserThread*>(engine->GetLogArbitratorThread()),
                                static_cast<CUserThread*>(engine->GetCallSchedulerThread())}) {
        ASSERT_NE(thread, nullptr);
        // A wait of zero only asks for the state, and a timeout means the thread has not ended.
        EXPECT_EQ(thread->WaitForThreadToEnd(0ms), kWaitTimeout);  // running
    }
    EXPECT_EQ(Services().window, &relay);
    EXPECT_EQ(Services().events, &events);
    ASSERT_NE(engine->GetModemCollection(), nullptr);
    // Zero, because Start passes no modem ports.
    EXPECT_EQ(engine->GetModemCollection()->AreAnyModemsActive(), 0);
    ASSERT_NE(engine->GetBaseUnitCollection(), nullptr);
    ASSERT_NE(engine->GetNMEAUnitCollection(), nullptr);

    // The reaction thread reaches the tote through the relay.
    auto* wrapped = new CTraceableMessage(Fix(1, At(1, 1)).get(), "U9");
    ASSERT_NE(engine->GetRealTimeQueue()->Queue(wrapped), eQueueFull);
    // The whole list is compared, so the record must lead to this one message and no other.
    EXPECT_TRUE(Eventually([&] { return tote.Ids() == std::vector<std::uint32_t>{platform::WM_APP_REALTIME_POSITION}; }));
    EXPECT_TRUE(userServices.Calls().empty());  // nothing to report
}

// One part whose creation fails: it is reported once (an error box and a log
// line, both naming it and the cause), it and the parts built on it are left
// out, and every other part is created and its thread runs. Shut-down and
// destruction then cope with the gap.
TEST_F(EngineTest, APartThatCannotBeCreatedIsReportedAndLeftOutWhileTheRestStarts)
{
    using Getter = std::function<const void*(const CEngine&)>;
    // Pairs each part's name, as given to the callback and used in the report, with the getter
    // that returns null when the part was left out.
    const std::vector<std::pair<std::string, Getter>> parts = {
        {"real-time queue", [](const CEngine& e) -> const void* { return e.GetRealTimeQueue(); }},
        {"SMS queue", [](const CEngine& e) -> const void* { return e.GetSmsQueue(); }},
        {"call request queue", [](const CEngine& e) -> const void* { return e.GetCallRequestQueue(); }},
        {"call notification queue", [](const CEngine& e) -> const void* { return e.GetCallNotificationQueue(); }},
        {"resource collection", [](const CEngine& e) -> const void* { return e.GetResourceCollection(); }},
        {"real-time reaction thread", [](const CEngine& e) -> const void* { return e.GetRTReactionThread(); }},
        {"log arbitrator thread", [](const CEngine& e) -> const void* { return e.GetLogArbitratorThread(); }},
        {"modem collection", [](const CEngine& e) -> const void* { return e.GetModemCollection(); }},
        {"call scheduler thread", [](const CEngine& e) -> const void* { return e.GetCallSchedulerThread(); }},
        {"base unit collection", [](const CEngine& e) -> const void* { return e.GetBaseUnitCollection(); }},
        {"NMEA unit collection", [](const CEngine& e) -> const void* { return e.GetNMEAUnitCollection(); }},
    };
    struct Case {
        std::string failing;
        std::vector<std::string> leftOut;  // the failing part and those built on it
    };
    // Losses spread along the dependencies. Without the real-time queue neither the reaction
    // thread nor the log arbitrator can be built, and without the arbitrator the base unit and
    // NMEA collections go too: five parts in all. The scheduler needs both the resource collection
    // and the call request queue.
    const Case cases[] = {
        {"real-time queue",
         {"real-time queue", "real-time reaction thread", "log arbitrator thread", "base unit collection",
          "NMEA unit collection"}},
        {"log arbitrator thread", {"log arbitrator thread", "base unit collection", "NMEA unit collection"}},
        {"resource collection", {"resource collection", "call scheduler thread"}},
        {"call request queue", {"call request queue", "call scheduler thread"}},
        {"real-time reaction thread", {"real-time reaction thread"}},
        {"modem collection", {"modem collection"}},
        {"call scheduler thread", {"call scheduler thread"}},
        {"NMEA unit collection", {"NMEA unit collection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // The previous engine is destroyed before the recorder is cleared, so nothing it reports
        // on the way out is counted for the next case.
        engine.reset();
        userServices.Clear();
        Start({}, {}, [&](const std::string& part) {
            if (part == c.failing) throw std::runtime_error("no memory for it");
        });

        for (const auto& [name, get] : parts) {
            // Checked in both directions: a listed part must be missing, and an unlisted one must
            // exist.
            const bool leftOut = std::find(c.leftOut.begin(), c.leftOut.end(), name) != c.leftOut.end();
            EXPECT_EQ(get(*engine) == nullptr, leftOut) << name;
        }
        for (CUserThread* thread : {static_cast<CUserThread*>(engine->GetRTReactionThread()),
                                    static_cast<CUserThread*>(engine->GetLogArbitratorThread()),
                                    static_cast<CUserThread*>(engine->GetCallSchedulerThread())}) {
            if (thread != nullptr) {
                EXPECT_EQ(thread->WaitForThreadToEnd(0ms), kWaitTimeout);  // running
            }
        }
        EXPECT_EQ(Services().events, &events);  // installed all the same

        const std::string report = "The " + c.failing + " could not be created and is left out: no memory for it";
        const auto calls = userServices.Calls();
        // One box only, even when several parts are missing: those left out because of the failed
        // one get no report of their own.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Kind::MessageBox);
        EXPECT_EQ(calls[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Kovra", report}));
        std::list<std::string> lines;
        ASSERT_TRUE(CLog::ReadFromLog(lines));
        // The log store is shared by all the cases, but each has a different failing part, so
        // lines from earlier cases do not match and the count stays at one.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find("ERROR") != std::string::npos &&
                                           line.find(report) != std::string::npos;
                                }),
                  1);

        ShutDown();
        EXPECT_TRUE(engine->AbandonedThreads().empty());
    }
    engine.reset();
    EXPECT_EQ(Services().window, nullptr);
}

// The third case sets one flag without the other, which shows that they are not tied together.
TEST_F(EngineTest, TheModemCollectionTakesItsTwoFlagsFromTheSettings)
{
    struct Case {
        bool ascii;
        bool spot;
    };
    for (const Case& c : {Case {false, false}, Case {true, true}, Case {true, false}}) {
        engine.reset();
        // The mode is static and outlasts the engine, so without this the spot mode of the second
        // case would still be set in the third.
        CModemCollection::ForceNewModemThreadsToNormalDataCallMode();
        EngineSettings settings;
        settings.useASCIIProtocol = c.ascii;
        settings.defaultToSpotLocationMode = c.spot;
        Start(settings);
        EXPECT_EQ(engine->GetModemCollection()->IsTransferModeASCII(), c.ascii ? 1 : 0);
        EXPECT_EQ(CModemCollection::s_uiSpecialConditions.load(),
                  c.spot ? CModemCollection::kSpotLocationMode : CModemCollection::kNormalDataCalls);
    }
}

// The wait box opens, names the log arbitrator, the reaction thread and the scheduler in that
// order, and closes: five calls. The thread objects outlive ShutDown, which is why the scheduler
// can still be asked whether it has ended.
TEST_F(EngineTest, ShutDownWaitsForEachThreadNamingItAndThenFreesTheEngine)
{
    Start();
    ShutDown();
    const auto calls = userServices.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::OpenWaitBox);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Shut Down Background Tasks", "Shutting down"}));
    EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"Log Arbitrator: "}));
    EXPECT_EQ(calls[2].texts, (std::vector<std::string>{"Real Time Reaction: "}));
    EXPECT_EQ(calls[3].texts, (std::vector<std::string>{"Scheduler: "}));
    EXPECT_EQ(calls[4].kind, Kind::CloseWaitBox);
    EXPECT_TRUE(engine->AbandonedThreads().empty());
    EXPECT_EQ(engine->GetCallSchedulerThread()->WaitForThreadToEnd(0ms), kWaitObject0);
    engine.reset();
    EXPECT_EQ(Services().window, nullptr);  // removed after the last thread ended
}

TEST_F(EngineTest, AThreadThatDoesNotEndIsAbandonedAtTheBoundAndLaterFreed)
{
    // Short waits, so that the held thread is given up quickly; the three-second limit below
    // leaves ample room for a slow machine.
    Start({}, EngineWaits {150ms, 10ms});
    QueueEventableRecord();
    // Without this wait, ShutDown might stop the thread before it reached the gate, and nothing
    // would be abandoned.
    events.entered.get_future().wait();  // the reaction thread is now held
    const auto before = std::chrono::steady_clock::now();
    ShutDown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
    EXPECT_EQ(engine->AbandonedThreads(), std::vector<std::string>{"Real Time Reaction"});
    EXPECT_EQ(WaitBoxCalls().back(), Kind::CloseWaitBox);
    events.open.set_value();  // it ends after all
    // The thread must really have ended before the engine is reset, because the engine then frees
    // everything, as the removed window shows.
    EXPECT_EQ(engine->GetRTReactionThread()->WaitForThreadToEnd(10s), kWaitObject0);
    engine.reset();
    EXPECT_EQ(Services().window, nullptr);
}

TEST_F(EngineTest, WithAThreadThatNeverEndsTheProcessStillExitsCleanly)
{
    // The fixture already has threads running, and this style starts the test program afresh for
    // the child instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The gate is never opened here, so the reaction thread is still running when the child exits.
    // The log folder is removed by hand because std::exit does not run the fixture's destructor.
    // The exit code is 0 only if control got past the reset with the pointer empty.
    EXPECT_EXIT(
        {
            Start({}, EngineWaits {100ms, 10ms});
            QueueEventableRecord();
            events.entered.get_future().wait();
            ShutDown();
            engine.reset();  // leaves the running thread and what it uses
            std::error_code ignored;
            std::filesystem::remove_all(store.Root(), ignored);
            std::exit(engine == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineTest, ShutDownKeepsAnsweringAWorkerThatSendsToAWindow)
{
    tote.Connect(relay);
    // Runs on the reaction thread, whose send needs the user-interface thread at the moment that
    // thread is waiting in ShutDown. If ShutDown did not go on answering, each would wait for the
    // other until the bound ran out.
    events.whileHandling = [this] {
        relay.Send(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_TOTE>(std::string("VAN1")));
    };
    Start({}, EngineWaits {5s, 10ms});
    QueueEventableRecord();
    events.entered.get_future().wait();
    // A separate thread has to open the gate, since the test's own thread is blocked in ShutDown.
    // It waits for the wait box, the sign that shut-down has begun, and opens the gate even if
    // that never shows, so the reaction thread is not left held.
    std::thread opener([this] {
        Eventually([this] {
            const auto kinds = WaitBoxCalls();
            return !kinds.empty() && kinds.front() == Kind::OpenWaitBox;
        });
        events.open.set_value();  // the send now meets a user-interface thread inside ShutDown
    });
    ShutDown();
    opener.join();
    // No thread abandoned means the send was answered within the five seconds, and the tote's list
    // confirms that the message arrived exactly once.
    EXPECT_TRUE(engine->AbandonedThreads().empty());
    EXPECT_EQ(tote.Ids(), std::vector<std::uint32_t>{platform::WM_APP_SELECT_UNIT_IN_TOTE});
}

}  // namespace
}  // namespace drevant::test

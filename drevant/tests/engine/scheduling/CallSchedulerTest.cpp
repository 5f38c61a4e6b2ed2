// The call scheduler: passes, ordering, the completion-code table, call-now,
// incoming-call binding, refusal by a full queue, and a soak run against
// fake modem threads checking that every unit's request is always in
// exactly one place.
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/CompletionActions.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/FleetFixture.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace drevant::test {
namespace {

using Outcome = CCallSchedulerThread::EIncomingBinding;

// Drives the scheduler over a small fleet, mostly by calling its methods straight from the test
// thread without starting its own. A request rests in its CResource until a pass moves it to
// requestQueue; the test then plays the modem by taking it out and wrapping it in a notification,
// and ProcessCallNotification gives it back to the resource. What happened is read from the
// resource, the recorded window messages and the recorded events. While a request is out of its
// resource the unit counts as being in a call, which many of the checks rely on. The soak run
// repeats this cycle with several modem threads at once.
class CallSchedulerTest : public ::testing::Test {
protected:
    // The resource collection starts empty and is filled from the fleet when the scheduler is
    // constructed, so tests can use Resource at once. The final 60000 is the thread's tick
    // interval, which does not matter while the thread is not running.
    explicit CallSchedulerTest(int units = 3, std::uint32_t queueCapacity = 100, EngineSettings settings = {})
        : services(settings), fleet(units), requestQueue(descending, 1, queueCapacity), notificationQueue(1, 100),
          scheduler(requestQueue, notificationQueue, resources, &fleet.vehicles, &fleet.schedules, 60000)
    {
    }

    // The result of Find is dereferenced unchecked, so n must be a unit the collection knows. A
    // unit added to the fleet later needs NotifyVehicleCollectionChanged first.
    CResource& Resource(int n) { return *resources.Find(UnitId(n)); }

    // The ids in the request queue, in the order the modem threads take them.
    std::vector<std::string> TakeQueued()
    {
        std::vector<std::string> ids;
        // Each request is destroyed after its name is noted and never returns to its resource, so
        // the units taken here stay in a call for the rest of the test.
        while (auto request = requestQueue.DeQueue())
            ids.push_back(request->GetResourceName());
        return ids;
    }

    // Plays the modem's part at the end of a call. The notification takes over the request, and
    // setting the completion state counts one more try on it, if there is a request. The code is a
    // plain int so that values without an enumerator can be passed too.
    std::unique_ptr<CCallNotification> EndCall(std::unique_ptr<CCallRequest> request, int code,
                                               const std::string& port = "COM4")
    {
        auto notification = std::make_unique<CCallNotification>(std::move(request), port);
        notification->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(code));
        return notification;
    }

    // Let the window handle what was posted before the recorders go.
    void TearDown() override { services.window.Messages(); }

    // Members are built in this order and destroyed in reverse. The scheduler refers to the
    // queues, the resources and the fleet, so it has to come last and go first.
    EngineServicesRecorder services;
    FleetFixture fleet;
    CResourceCollection resources;
    CCallSchedulerThread::RequestQueue requestQueue;
    CCallSchedulerThread::NotificationQueue notificationQueue;
    CCallSchedulerThread scheduler;
};

TEST_F(CallSchedulerTest, APassQueuesExactlyTheDueUnitsHighestLevelFirst)
{
    fleet.MakeDue(Resource(0));
    fleet.MakeDue(Resource(1));
    fleet.MakeDue(Resource(2));
    // To change a unit's request the test takes it out and puts it back. Left outside, it would
    // make the unit count as being in a call and the pass would have nothing to queue for it.
    auto request = Resource(1).ExtractTransitCallRequestObject();
    request->CallIsRetry();
    Resource(1).ReplaceTransitCallRequestObject(request);
    Resource(2).SetResourceLiveness(false, nullptr);
    fleet.AddUnit(3, kSchedule);
    // The collection does not follow the fleet by itself: without this call Resource(3) would find
    // nothing.
    resources.NotifyVehicleCollectionChanged(&fleet.vehicles);
    fleet.MakeDue(Resource(3));

    scheduler.ScheduleCallRequests();
    const auto queued = TakeQueued();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0], UnitId(1));
    // Units 0 and 3 have the same level and their order is random, so they are compared as a set.
    // Only the place of unit 1, raised by its retry, is fixed.
    EXPECT_EQ(std::set<std::string>(queued.begin() + 1, queued.end()), (std::set<std::string> {UnitId(0), UnitId(3)}));
    EXPECT_TRUE(Resource(0).IsCallInProgress());
    EXPECT_FALSE(Resource(2).IsCallInProgress());  // dormant: not taken

    const auto messages = services.window.Messages();
    const auto dispatched = std::count_if(messages.begin(), messages.end(), [](const platform::AppMessage& m) {
        return m.id == platform::WM_APP_CALL_REQUEST_DISPATCHED;
    });
    EXPECT_EQ(dispatched, 3);
}

TEST(CallOrderTest, EqualLevelsAreShuffledByTheThreadsGeneratorOnly)
{
    // Sorts and shuffles six entries and returns one number for each, level times 100 plus hash.
    // The hash is the entry's index, so entry 2, the only one at level 2, shows as 202 and the
    // others as their index plus 100.
    auto order = [](unsigned seed) {
        std::vector<DueResource> due;
        for (int i = 0; i < 6; ++i) {
            auto resource = std::make_shared<CResource>();
            due.push_back({resource, CCallPriority(i == 2 ? 2 : 1)});
            due.back().priority.SetScheduleHash(static_cast<std::uint16_t>(i));
        }
        // The shuffle draws from this generator, so seeding it here is what makes a second run
        // with the same seed repeat the order.
        SchedulerRandom().seed(seed);
        SortByPriority(due);
        RandomizeCallOrder(due);
        std::vector<int> hashes;
        for (const auto& entry : due)
            hashes.push_back(entry.priority.GetLevel() * 100 + entry.priority.GetScheduleHash());
        return hashes;
    };
    const auto first = order(0);
    // Shuffling must stay within a level: the one entry of level 2 keeps the front whatever the
    // seed.
    EXPECT_EQ(first[0], 202);
    EXPECT_EQ(order(0), first);
    // Five shuffled entries have 120 possible orders, so a single other seed could give the same
    // one by chance. Up to 19 seeds are tried and one difference is enough.
    bool differs = false;
    for (unsigned seed = 1; seed < 20 && !differs; ++seed)
        differs = order(seed) != first;
    EXPECT_TRUE(differs);
}

TEST(CallOrderTest, QuicksortPathAndInsertionPassGiveTheSameOrder)
{
    // With a fixed seed and plain remainders the same priorities come up on each run, so a failure
    // can be repeated.
    std::mt19937 random(7);
    for (int count : {10, 11, 40}) {
        std::vector<CCallPriority> priorities;
        // Three levels, four times and five hashes make only 60 combinations, so among 40 entries
        // ties in one or more of the fields are common and each part of the comparison gets used.
        for (int i = 0; i < count; ++i) {
            CCallPriority priority(1 + static_cast<int>(random() % 3));
            priority.SetScheduledTime(COleDateTime(45000.0 + static_cast<double>(random() % 4)));
            priority.SetScheduleHash(static_cast<std::uint16_t>(random() % 5));
            priorities.push_back(priority);
        }
        std::vector<DueResource> hybrid;
        for (const auto& priority : priorities)
            hybrid.push_back({nullptr, priority});
        auto insertion = hybrid;
        SortByPriority(hybrid);
        // The comparison has its arguments swapped, b before a, which puts the highest priority
        // first.
        InsertionSortHighestFirst(insertion.begin(), insertion.end(),
                                  [](const DueResource& a, const DueResource& b) { return b.priority < a.priority; });
        // Compares priorities, not entries: two entries with equal priorities may end up in either
        // order without the result being wrong.
        for (std::size_t i = 0; i < hybrid.size(); ++i)
            EXPECT_TRUE(hybrid[i].priority == insertion[i].priority) << count << " at " << i;
    }
}

// What a call's end does to its unit, checked for every completion code.
enum class Effect { RetryAfterWait, RetryAtOnce, Done, ReportModem, None };

// Each parameter is a completion code, the follow-up setting and the effect expected. One unit is
// enough, as each case ends a single call.
class CompletionCodeTest : public CallSchedulerTest,
                           public ::testing::WithParamInterface<std::tuple<int, bool, Effect>> {
protected:
    CompletionCodeTest() : CallSchedulerTest(1, 100, Settings()) {}
    // Static because it runs while the arguments for the base class are being put together.
    // GetParam already works then, since gtest sets the parameter before it creates the test
    // object.
    static EngineSettings Settings()
    {
        EngineSettings settings;
        settings.callBackBaseFollowupCall = std::get<1>(GetParam());
        return settings;
    }
};

TEST_P(CompletionCodeTest, ActsAsTheTableSays)
{
    const auto [code, followUp, effect] = GetParam();
    CResource& resource = Resource(0);
    fleet.MakeDue(resource);
    scheduler.ScheduleCallRequests();
    auto request = requestQueue.DeQueue();
    ASSERT_TRUE(request);
    // Level and due time are noted before the call ends, since the effects below are measured as
    // changes from them.
    const int level = request->GetKey().GetLevel();
    const COleDateTime dueTime = resource.GetNextCallTimeFromNow();
    const COleDateTime epoch = CClock::GetEpochDateTime();
    // The recorder keeps all messages since the start, including those of the pass above. This
    // count lets the test cut them off and look only at what the end of the call sent.
    const auto before = services.window.Messages().size();

    scheduler.ProcessCallNotification(EndCall(std::move(request), code));
    ASSERT_FALSE(resource.IsCallInProgress());  // always given back
    const auto back = resource.GetRequestCopy();
    const COleDateTime next = resource.GetNextCallTimeFromNow();
    auto messages = services.window.Messages();
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    // The payload has to name the port of the failed call, COM4 by default in EndCall, not merely
    // be a message of the right kind.
    const bool reported = std::any_of(messages.begin(), messages.end(), [](const platform::AppMessage& m) {
        const std::string* port = platform::PayloadIn<platform::WM_APP_MODEM_NOT_RESPONDING>(m);
        return port != nullptr && *port == "COM4";
    });
    EXPECT_EQ(reported, effect == Effect::ReportModem);
    // Whatever the code did, the last message tells the window that the unit's schedule changed.
    EXPECT_EQ(messages.back().id, platform::WM_APP_RESOURCE_SCHEDULE_CHANGED);
    EXPECT_TRUE(services.events.Events().empty());  // one try of three: never exhausted here

    switch (effect) {
    case Effect::RetryAfterWait:
        EXPECT_EQ(back->GetKey().GetLevel(), level + 1);
        // Dates count in days, so minutes are divided by 1440. The tolerance of 1e-6 days is a
        // little under a tenth of a second.
        EXPECT_NEAR(next, static_cast<DATE>(epoch) + kRetryWaitMinutes / 1440.0, 1e-6);
        EXPECT_EQ(back->GetCompletedTriesCount(), 1);
        break;
    case Effect::RetryAtOnce:
        // Unlike a retry after a wait, an immediate one keeps its level; the try is counted all
        // the same.
        EXPECT_EQ(back->GetKey().GetLevel(), level);
        EXPECT_NEAR(next, epoch, 1e-6);
        EXPECT_EQ(back->GetCompletedTriesCount(), 1);
        break;
    case Effect::Done:
        // A finished call clears both the tries and any raised level, and the next call time comes
        // from the schedule again.
        EXPECT_EQ(back->GetCompletedTriesCount(), 0);
        EXPECT_EQ(back->GetKey().GetLevel(), CCallPriority::eScheduled);
        EXPECT_EQ(next, fleet.schedules.GetScheduleWithName(kSchedule)->GetNextCallTimeFromNow());
        break;
    // Both leave the unit in the same state and differ only in the modem message checked above.
    case Effect::ReportModem:
    case Effect::None:
        EXPECT_EQ(next, dueTime);  // still due: offered again at the next pass
        EXPECT_EQ(back->GetCompletedTriesCount(), 1);
        break;
    }
}

// Builds the parameter list: 61 codes from the table and four cases for the two codes that depend
// on the setting, 65 in all. A new completion code needs a row here to be tested.
std::vector<std::tuple<int, bool, Effect>> CompletionCases()
{
    using enum Effect;
    // One row per completion code; 22 and 23 depend on the follow-up setting.
    const std::map<int, Effect> table {
        {0, ReportModem}, {1, RetryAfterWait}, {2, RetryAfterWait}, {3, RetryAfterWait}, {4, RetryAfterWait},
        {5, RetryAtOnce}, {6, RetryAfterWait}, {7, RetryAfterWait}, {8, RetryAfterWait}, {9, RetryAfterWait},
        {10, None}, {11, None}, {12, None}, {13, Done}, {14, RetryAtOnce}, {15, None}, {16, RetryAfterWait},
        {17, None}, {18, None}, {19, Done}, {20, Done}, {21, Done}, {24, RetryAtOnce}, {25, RetryAtOnce},
        {26, RetryAfterWait}, {27, RetryAfterWait}, {28, RetryAfterWait}, {29, Done}, {30, RetryAfterWait},
        {31, None}, {32, None}, {33, None}, {34, Done}, {35, Done}, {36, Done}, {37, Done}, {38, Done},
        {39, Done}, {40, Done}, {41, None}, {42, None}, {43, None}, {44, None}, {45, None}, {46, None},
        {47, None}, {48, None}, {49, None}, {50, None}, {51, None}, {52, None}, {53, None}, {54, RetryAfterWait},
        {55, None}, {56, None}, {57, Done}, {58, RetryAfterWait}, {59, None}, {60, None}, {61, None}, {1000, None},
    };
    // The table runs with the follow-up setting off. Codes 22 and 23 are left out of it because
    // the loop below adds them once for each value of the setting.
    std::vector<std::tuple<int, bool, Effect>> cases;
    for (const auto& [code, effect] : table)
        cases.emplace_back(code, false, effect);
    for (int spot : {22, 23}) {
        cases.emplace_back(spot, false, Done);
        cases.emplace_back(spot, true, RetryAtOnce);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CompletionCodeTest, ::testing::ValuesIn(CompletionCases()),
                         [](const auto& info) {
                             // gtest wants unique names made of letters and digits. The suffix
                             // keeps the two runs of one code apart, as in Code22 and
                             // Code22FollowUp.
                             return "Code" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "FollowUp" : "");
                         });

TEST_F(CallSchedulerTest, ExhaustedTriesResetTheRequestAndRaiseOutOfContactForLiveUnits)
{
    for (bool live : {true, false}) {
        CResource& resource = Resource(live ? 0 : 1);
        fleet.MakeDue(resource);
        auto request = resource.ExtractTransitCallRequestObject();
        request->CallIsRetry();
        // Two tries are counted here and EndCall counts the third, which is the last one allowed.
        // Code 4, otherwise a retry after a wait, therefore resets the request.
        request->IncrementCompletedTriesCount();
        request->IncrementCompletedTriesCount();  // the third try ends now
        resource.SetResourceLiveness(live, nullptr);
        scheduler.ProcessCallNotification(EndCall(std::move(request), 4));
        const auto back = resource.GetRequestCopy();
        EXPECT_EQ(back->GetCompletedTriesCount(), 0);
        EXPECT_EQ(back->GetKey().GetLevel(), CCallPriority::eScheduled);
        // The next call time is checked for the live unit only; for the dormant one it is enough
        // that the request comes back reset.
        if (live) {
            EXPECT_EQ(resource.GetNextCallTimeFromNow(),
                      fleet.schedules.GetScheduleWithName(kSchedule)->GetNextCallTimeFromNow());
        }
    }
    // Both units used up their tries but there is one event: the dormant unit raises none.
    const auto events = services.events.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "OutOfContact");
    EXPECT_EQ(events[0].subject, UnitId(0));
}

TEST_F(CallSchedulerTest, NotificationsWithoutAUnitAreDeletedQuietly)
{
    // Three ways to have no unit: a request without a name, no request at all, and a name the
    // collection does not know. None of them may send a message.
    const auto before = services.window.Messages().size();
    scheduler.ProcessCallNotification(EndCall(std::make_unique<CCallRequest>(), 13));
    scheduler.ProcessCallNotification(EndCall(nullptr, 13));
    scheduler.ProcessCallNotification(EndCall(std::make_unique<CCallRequest>("gone"), 13));
    EXPECT_EQ(services.window.Messages().size(), before);
}

TEST_F(CallSchedulerTest, AUnitWithoutScheduleGetsItsRequestBackReset)
{
    fleet.AddUnit(7, "no such schedule");
    resources.NotifyVehicleCollectionChanged(&fleet.vehicles);
    auto request = Resource(7).ExtractTransitCallRequestObject();
    request->CallIsRetry();
    // With a schedule, code 4 would raise the level and keep the try. As the schedule name leads
    // nowhere, the request is reset to the scheduled level with no tries instead.
    scheduler.ProcessCallNotification(EndCall(std::move(request), 4));
    EXPECT_EQ(Resource(7).GetRequestCopy()->GetKey().GetLevel(), CCallPriority::eScheduled);
    EXPECT_EQ(Resource(7).GetRequestCopy()->GetCompletedTriesCount(), 0);
}

TEST_F(CallSchedulerTest, NextLogEntryTimeAndSentChangesComeFromTheNotification)
{
    auto request = Resource(0).ExtractTransitCallRequestObject();
    auto notification = EndCall(std::move(request), 13);
    notification->SetNextLogEntryTime(COleDateTime(2024, 1, 2, 3, 4, 5));
    notification->SetSentConfigurationChanges(CResource::eLoggingConfigurationChanged);
    // The unit starts with one change pending. It may be cleared only when a notification reports
    // it as sent, not when the request is taken out.
    EXPECT_EQ(Resource(0).GetPendingConfigurationChanges(), 1u);
    scheduler.ProcessCallNotification(std::move(notification));
    EXPECT_EQ(Resource(0).GetNextLogEntryTime(), COleDateTime(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(Resource(0).GetPendingConfigurationChanges(), 0u);

    const COleDateTime kept = Resource(0).GetNextLogEntryTime();
    // The first notification gave the request back, so it can be taken out a second time for the
    // old date.
    auto old = EndCall(Resource(0).ExtractTransitCallRequestObject(), 13);
    old->SetNextLogEntryTime(COleDateTime(2000, 12, 31, 0, 0, 0));  // year not above 2000: ignored
    scheduler.ProcessCallNotification(std::move(old));
    EXPECT_EQ(Resource(0).GetNextLogEntryTime(), kept);
}

TEST_F(CallSchedulerTest, CallNowDropsUnitsInACallAndLogsUnitsWithoutSchedule)
{
    fleet.vehicles.WithVehicle(UnitId(2), [](CVehicle& unit) { unit.SetLogScheduleName(""); });
    // Held until the end of the test, so unit 1 stays in a call throughout.
    auto inCall = Resource(1).ExtractTransitCallRequestObject();
    std::vector<std::string> ids {UnitId(0), UnitId(1), UnitId(2), "unknown"};
    const COleDateTime now(45000.0);
    // The list is changed in place: the entry of a unit that is in a call is blanked, while an
    // unknown id stays as it is and queues nothing.
    scheduler.ScheduleListOfCallRequestsNow(ids, now, now);
    EXPECT_EQ(ids, (std::vector<std::string> {UnitId(0), "", UnitId(2), "unknown"}));

    std::map<std::string, std::unique_ptr<CCallRequest>> queued;
    // std::move is only a cast, so the request can still be asked for its name to form the key;
    // ownership passes in the assignment itself.
    while (auto request = requestQueue.DeQueue())
        queued[request->GetResourceName()] = std::move(request);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[UnitId(0)]->GetKey().GetLevel(), CCallPriority::eUrgent);
    EXPECT_EQ(queued[UnitId(0)]->GetKey().GetScheduledTime(), now);
    EXPECT_EQ(queued[UnitId(2)]->GetKey().GetLevel(), CCallPriority::eUrgent);
    // Without a schedule the request is queued all the same, but its scheduled time is null
    // instead of the time asked for.
    EXPECT_EQ(queued[UnitId(2)]->GetKey().GetScheduledTime().GetStatus(), COleDateTime::null);
    const auto lines = services.diagnostics.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "CCallSchedulerThread::ScheduleListOfCallRequestsNow() Empty schedule name for unit=U2");
    EXPECT_EQ(lines[0].level, 1);
}

TEST_F(CallSchedulerTest, IncomingCallsAreBoundToTheUnitsRequestWhereverItWaits)
{
    // From the resource.
    CCallNotification fromResource(std::make_unique<CCallRequest>(), "COM2");
    // The nameless request the notification came with is replaced by the one of unit 0. That
    // request leaves its resource, so an outgoing call cannot be scheduled with it at the same
    // time.
    EXPECT_EQ(scheduler.NotifyIncomingCall(UnitNumber(0), fromResource), Outcome::Bound);
    EXPECT_EQ(fromResource.GetRequest()->GetResourceName(), UnitId(0));
    EXPECT_EQ(fromResource.GetRequest()->GetServicingComPort(), "COM2");
    EXPECT_TRUE(Resource(0).IsCallInProgress());

    // Out of the request queue.
    fleet.MakeDue(Resource(1));
    scheduler.ScheduleCallRequests();
    ASSERT_EQ(requestQueue.GetCount(), 1u);
    CCallNotification fromQueue(nullptr, "COM3");
    EXPECT_EQ(scheduler.NotifyIncomingCall(UnitNumber(1), fromQueue), Outcome::Bound);
    EXPECT_EQ(fromQueue.GetRequest()->GetResourceName(), UnitId(1));
    // Binding takes the request out of the queue; if it stayed there, a modem thread could dial
    // the unit that is already calling in.
    EXPECT_EQ(requestQueue.GetCount(), 0u);

    // Unknown caller: the notification keeps what it has.
    CCallNotification unknown(std::make_unique<CCallRequest>("keep"), "COM3");
    EXPECT_EQ(scheduler.NotifyIncomingCall("0999", unknown), Outcome::NoSuchUnit);
    EXPECT_EQ(unknown.GetRequest()->GetResourceName(), "keep");
}

TEST_F(CallSchedulerTest, IncomingBindingWaitsForTheRequestToComeBackButNotForEver)
{
    // Far longer than the 50 ms the other thread takes, so a slow machine does not turn the first
    // case into a timeout.
    scheduler.SetIncomingBindTimeout(std::chrono::milliseconds(2000));
    auto out = Resource(0).ExtractTransitCallRequestObject();  // in another modem's call
    std::thread otherModem([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The request is moved out of the captured variable, which the test thread leaves alone
        // until it has joined this thread.
        scheduler.ProcessCallNotification(EndCall(std::move(out), 13));
    });
    CCallNotification incoming(nullptr, "COM5");
    EXPECT_EQ(scheduler.NotifyIncomingCall(UnitNumber(0), incoming), Outcome::Bound);
    otherModem.join();
    EXPECT_EQ(incoming.GetRequest()->GetResourceName(), UnitId(0));

    // Unit 0's request now belongs to the incoming notification and nobody will return it, so this
    // wait has to run out; a short limit keeps the test quick.
    scheduler.SetIncomingBindTimeout(std::chrono::milliseconds(30));
    CCallNotification unbound(nullptr, "COM5");
    EXPECT_EQ(scheduler.NotifyIncomingCall(UnitNumber(0), unbound), Outcome::TimedOut);
    EXPECT_EQ(unbound.GetRequest(), nullptr);
    // After a timeout the scheduler marks the notification itself, so its lack of a request is
    // told apart from a call that was bound.
    EXPECT_EQ(unbound.GetCompletionState(), CCallSchedulerThread::kUnboundIncomingCompletion);
}

// Three units against a queue for two requests, so one pass is enough to have a request refused.
class FullQueueTest : public CallSchedulerTest {
protected:
    FullQueueTest() : CallSchedulerTest(3, 2) {}
};

TEST_F(FullQueueTest, ARefusedRequestGoesBackToItsResourceAndIsOfferedAgain)
{
    for (int n = 0; n < 3; ++n)
        fleet.MakeDue(Resource(n));
    scheduler.ScheduleCallRequests();
    EXPECT_EQ(requestQueue.GetCount(), 2u);
    // Counts the units that still have their own request: three were due, two fitted in the queue,
    // and the refused one must be back.
    int held = 0;
    for (int n = 0; n < 3; ++n)
        held += Resource(n).IsCallInProgress() ? 0 : 1;
    EXPECT_EQ(held, 1);
    EXPECT_EQ(TakeQueued().size(), 2u);
    // The two requests taken above are gone and their units still count as in a call, so only the
    // refused one is left to offer.
    scheduler.ScheduleCallRequests();
    EXPECT_EQ(requestQueue.GetCount(), 1u);
}

// The queue has room for all 1001 units, so what limits the first pass is kMaxDueResources and not
// a full queue.
class ManyDueTest : public CallSchedulerTest {
protected:
    ManyDueTest() : CallSchedulerTest(1001, 1100) {}
};

TEST_F(ManyDueTest, MoreThanAThousandDueUnitsWaitForTheNextPass)
{
    for (const auto& resource : resources.GetResources()) {
        resource->SetResourceLiveness(true, nullptr);
        resource->SetNextCallTimeForRetry(0);
    }
    // The call times were just set to the present; moving the clock on puts them in the past and
    // makes all units due.
    fleet.clock.Advance(60);
    scheduler.ScheduleCallRequests();
    EXPECT_EQ(requestQueue.GetCount(), CCallSchedulerThread::kMaxDueResources);
    scheduler.ScheduleCallRequests();
    // The second pass adds the units left over from the first, without queueing those already
    // waiting again.
    EXPECT_EQ(requestQueue.GetCount(), 1001u);
}

TEST_F(CallSchedulerTest, MessagesLeaveAfterTheSchedulingLockIsReleased)
{
    // A window that calls back into the scheduler while handling a message
    // would wait for ever if the message were sent under the lock.
    fleet.MakeDue(Resource(0));
    std::atomic<int> handled {0};
    platform::LoopDispatcher window([&](const platform::AppMessage& message) {
        if (message.id == platform::WM_APP_CALL_REQUEST_DISPATCHED ||
            message.id == platform::WM_APP_RESOURCE_SCHEDULE_CHANGED) {
            // An empty list has nothing to schedule, so the call serves only to enter the
            // scheduler again from the handler.
            std::vector<std::string> none;
            scheduler.ScheduleListOfCallRequestsNow(none, COleDateTime(), COleDateTime());
            ++handled;
        }
        return intptr_t {0};
    });
    EngineServices withWindow {nullptr, &services.events, &services.diagnostics, &window, {}, {}};
    // Replaces the fixture's services until the end of the test. Declared after the window, it is
    // undone before the window is destroyed.
    ScopedEngineServices install(withWindow);
    scheduler.ScheduleCallRequests();
    scheduler.ProcessCallNotification(EndCall(requestQueue.DeQueue(), 13));
    // One message comes from the pass and one from the end of the call. Both must have been
    // handled by the time these calls return.
    EXPECT_EQ(handled.load(), 2);
}

TEST_F(CallSchedulerTest, TheThreadRunsPassesOnTicksAndEndsWhenAsked)
{
    CCallSchedulerThread::RequestQueue queue(descending, 1, 10);
    CCallSchedulerThread::NotificationQueue notifications(1, 10);
    CResourceCollection own;
    {
        // Ticks every 20 ms in place of the fixture's 60000, so that a pass comes soon after the
        // start. Constructing the thread also fills the collection, which the next line needs.
        CCallSchedulerThread thread(queue, notifications, own, &fleet.vehicles, &fleet.schedules, 20);
        fleet.MakeDue(*own.Find(UnitId(0)));
        ASSERT_TRUE(thread.ResumeThread());
        thread.InitialiseScheduler(&fleet.vehicles, &fleet.schedules);
        EXPECT_TRUE(thread.IsSchedulingActive());
        // The 5000 ms are only a limit for a busy machine; the wait ends as soon as a pass has
        // queued the request.
        EXPECT_EQ(queue.GetNotEmptyEvent().Wait(std::chrono::milliseconds(5000)), platform::WaitResult::Signalled);
        EXPECT_TRUE(thread.ShutDownThread());
    }
    // Several ticks may have passed, but once its request is queued the unit is not offered again,
    // so the count stays at one. It is read after the thread has ended.
    EXPECT_EQ(queue.GetCount(), 1u);
}

// ---- soak ----

// Fake modem threads take requests and, a little later, end each call with a
// random completion code. The gate makes a modem's hand-over atomic for the
// checker.
class FakeModems {
public:
    FakeModems(CCallSchedulerThread::RequestQueue& requests, CCallSchedulerThread::NotificationQueue& notifications,
               int count)
        : m_requests(requests), m_notifications(notifications)
    {
        // The threads start in the constructor's body, when the gate, the set and the stop flag
        // are all initialised.
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, i] { Run(i); });
    }
    ~FakeModems()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
    }

    std::mutex gate;
    // A multiset keeps a request that got into two modems' hands as two entries; a set would merge
    // them and hide the duplicate.
    std::multiset<std::string> inHands;  // guarded by gate

private:
    void Run(int seed)
    {
        std::mt19937 random(static_cast<unsigned>(seed) + 100);
        // The call this modem is in. It takes no new request until this notification has been
        // handed over.
        std::unique_ptr<CCallNotification> ending;
        while (!m_stop) {
            // Held for one round of the loop and released by each continue, so taking a request
            // and noting it in inHands look like one step from outside.
            std::lock_guard lock(gate);
            if (!ending) {
                if (auto request = m_requests.DeQueue()) {
                    inHands.insert(request->GetResourceName());
                    ending = std::make_unique<CCallNotification>(std::move(request), "COM" + std::to_string(seed));
                    // Draws one of the codes 0 to 61, which between them cover retries, finished
                    // calls and codes that leave the unit due.
                    ending->SetCompletionState(
                        static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(random() % 62));
                }
                continue;
            }
            // Copied before the hand-over: once the queue has the notification, the scheduler may
            // process and delete it at any moment.
            const std::string id = ending->GetRequest()->GetResourceName();
            CCallNotification* queued = ending.release();
            // The queue takes a raw pointer and owns it only if it accepts. A result of 0 means
            // refused, so the pointer goes back into ending for the next round and the id stays in
            // inHands.
            if (m_notifications.Queue(queued) == 0) {
                ending.reset(queued);  // refused: try again
                continue;
            }
            // Erasing by iterator removes a single entry; erasing by value would remove any
            // duplicate too and hide it from the check.
            inHands.erase(inHands.find(id));
        }
        if (ending)
            inHands.erase(inHands.find(ending->GetRequest()->GetResourceName()));
    }

    CCallSchedulerThread::RequestQueue& m_requests;
    CCallSchedulerThread::NotificationQueue& m_notifications;
    std::atomic<bool> m_stop {false};
    std::vector<std::thread> m_threads;
};

class SoakTest : public CallSchedulerTest {
protected:
    // Twelve units share a request queue of five, so passes can also run into a full queue and
    // have to put requests back.
    static constexpr int kUnits = 12;
    SoakTest() : CallSchedulerTest(kUnits, 5) {}

    // Each unit's request is in exactly one place.
    void CheckEveryRequestInOnePlace(FakeModems& modems, int step)
    {
        // The gate stops the modems, and the scheduler's methods run only on the test thread in
        // this test, so nothing moves while the places are counted.
        std::lock_guard lock(modems.gate);
        std::map<std::string, int> places;
        // A unit not in a call has its request at home in the resource, which counts as one place.
        for (const auto& resource : resources.GetResources())
            if (!resource->IsCallInProgress())
                ++places[resource->GetId()];
        for (const auto& request : requestQueue.LinearizeHeap())
            ++places[request->GetResourceName()];
        for (const auto& id : modems.inHands)
            ++places[id];
        // A notification without a request is allowed here: an incoming call that could not be
        // bound leaves one.
        for (const auto& notification : notificationQueue.LinearizeQueue())
            if (notification->GetRequest())
                ++places[notification->GetRequest()->GetResourceName()];
        // Looking up a lost unit creates an entry of 0, so the failure shows 0 for a lost request
        // and 2 or more for a duplicated one.
        for (int n = 0; n < kUnits; ++n)
            ASSERT_EQ(places[UnitId(n)], 1) << UnitId(n) << " at step " << step;
        // The loop has made sure that all twelve ids are present, so a larger map means a request
        // under some other name, such as an empty one.
        ASSERT_EQ(places.size(), static_cast<std::size_t>(kUnits)) << "step " << step;
    }
};

TEST_F(SoakTest, NoRequestIsLostOrDuplicated)
{
    // The test thread alone returns requests to resources, so one that is in another call cannot
    // come back during the wait. The short limit keeps 400 steps quick.
    scheduler.SetIncomingBindTimeout(std::chrono::milliseconds(5));
    for (const auto& resource : resources.GetResources())
        resource->SetResourceLiveness(true, fleet.schedules.GetScheduleWithName(kSchedule));
    std::mt19937 random(1);
    // Local to the test, so the modem threads are stopped and joined before the fixture's queues
    // are destroyed.
    FakeModems modems(requestQueue, notificationQueue, 3);
    for (int step = 0; step < 400; ++step) {
        const int unit = static_cast<int>(random() % kUnits);
        // Values 3 and 4 both end in the default branch, so about two steps in five work off the
        // queued notifications and return requests to their units.
        switch (random() % 5) {
        case 0:
            Resource(unit).SetNextCallTimeForRetry(0);
            fleet.clock.Advance(static_cast<int>(random() % 600) + 1);
            scheduler.ScheduleCallRequests();
            break;
        case 1: {
            // Asks for two neighbouring units, wrapping round at the end: unit 11 is paired with
            // unit 0.
            std::vector<std::string> ids {UnitId(unit), UnitId((unit + 1) % kUnits)};
            scheduler.ScheduleListOfCallRequestsNow(ids, COleDateTime(), CClock::GetEpochDateTime());
            break;
        }
        case 2: {
            std::lock_guard lock(modems.gate);  // an incoming call on a modem of its own
            auto incoming = std::make_unique<CCallNotification>(nullptr, "COM9");
            // Only a bound call gets a random code; after a timeout the scheduler has already set
            // the completion state.
            if (scheduler.NotifyIncomingCall(UnitNumber(unit), *incoming) == Outcome::Bound)
                incoming->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(random() % 62));
            CCallNotification* queued = incoming.release();
            // If the queue refuses, the notification goes straight to the scheduler. Dropping it
            // would lose the unit's request with it.
            if (notificationQueue.Queue(queued) == 0)
                scheduler.ProcessCallNotification(std::unique_ptr<CCallNotification>(queued));
            break;
        }
        default:
            scheduler.ProcessQueuedNotifications();
            break;
        }
        CheckEveryRequestInOnePlace(modems, step);
        // A failed ASSERT only leaves the checking function, so the loop has to stop here by
        // itself or it would report the same loss at each further step.
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
}  // namespace drevant::test

#include "shared/signals/SigSlot.h"

#include "shared/ids/Cint64.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The window-message relay's shape: post flag, message, wparam, lparam.
using Relay = CSignal4<bool, std::uint32_t, std::uint32_t, std::int32_t>;

// The order in which receivers were called, from any thread.
class CallLog {
public:
    void Add(int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ids.push_back(id);
    }
    std::vector<int> Ids()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_ids;
};

// A receiver whose handler logs its id, then runs an optional action whose
// answer it returns (false without one).
class Receiver {
public:
    Receiver(int id, CallLog& log) : m_nId(id), m_log(log), m_slot(this, &Receiver::OnMessage) {}

    bool OnMessage(bool, std::uint32_t, std::uint32_t, std::int32_t)
    {
        m_log.Add(m_nId);
        return m_action ? m_action() : false;
    }

    int m_nId;
    CallLog& m_log;
    std::function<bool()> m_action;
    CSlot4<Receiver, bool, std::uint32_t, std::uint32_t, std::int32_t> m_slot;
};

// A one-shot gate one thread opens and others wait at.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = false;
};

bool SendRelay(Relay& relay)
{
    return relay.Send(true, 0x8000, 1, -1);
}

// Gives a thread that is about to block a chance to get there. Correctness
// never depends on it: the assertions hold whichever thread comes first.
void LetOthersRun()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

class SigSlotTest : public ::testing::Test {
protected:
    Receiver& Make(int id)
    {
        m_receivers.push_back(std::make_unique<Receiver>(id, m_log));
        return *m_receivers.back();
    }

    CallLog m_log;
    Relay m_relay;  // destroyed after the receivers: slots go first
    std::vector<std::unique_ptr<Receiver>> m_receivers;
};

TEST_F(SigSlotTest, CallsByPriorityHighestFirstTiesInConnectionOrder)
{
    struct Case {
        std::vector<std::uint8_t> priorities;  // receiver i connects with priorities[i]
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{128, 200, 128}, {1, 0, 2}},
        {{0, 255, 128, 255, 0}, {1, 3, 2, 0, 4}},
        {{128, 128, 128}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        CallLog log;
        Relay relay;
        std::vector<std::unique_ptr<Receiver>> receivers;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            receivers.push_back(std::make_unique<Receiver>(static_cast<int>(i), log));
            relay.Connect(receivers.back()->m_slot, c.priorities[i]);
        }
        EXPECT_FALSE(SendRelay(relay));
        EXPECT_EQ(log.Ids(), c.expected);
    }
}

TEST_F(SigSlotTest, ConnectingAgainChangesNothingNotEvenThePriority)
{
    Receiver& a = Make(1);
    Receiver& b = Make(2);
    m_relay.Connect(a.m_slot, 128);
    m_relay.Connect(b.m_slot, 128);
    m_relay.Connect(a.m_slot, 255);
    SendRelay(m_relay);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2}));
}

TEST_F(SigSlotTest, SendStopsAtTheFirstSlotThatHandles)
{
    EXPECT_FALSE(SendRelay(m_relay)) << "no slots";
    for (int id = 1; id <= 3; ++id) {
        m_relay.Connect(Make(id).m_slot, 128);
    }
    m_receivers[1]->m_action = [] { return true; };
    EXPECT_TRUE(SendRelay(m_relay));
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2}));
}

TEST_F(SigSlotTest, UnboundSlotAnswersFalse)
{
    CSlot4<Receiver, bool, std::uint32_t, std::uint32_t, std::int32_t> unbound;
    m_relay.Connect(unbound, 128);
    EXPECT_FALSE(SendRelay(m_relay));
}

TEST_F(SigSlotTest, SlotDisconnectingItselfOrTheNextDuringASend)
{
    for (int id = 1; id <= 4; ++id) {
        m_relay.Connect(Make(id).m_slot, 128);
    }
    Receiver& second = *m_receivers[1];
    Receiver& third = *m_receivers[2];
    second.m_action = [&] {
        m_relay.Disconnect(second.m_slot);
        m_relay.Disconnect(third.m_slot);
        return false;
    };
    SendRelay(m_relay);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(m_relay.IsConnected(second.m_slot));

    SendRelay(m_relay);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2, 4, 1, 4}));
}

TEST_F(SigSlotTest, SlotConnectedDuringASendAfterThePositionReachedIsCalled)
{
    Receiver& first = Make(1);
    Receiver& late = Make(2);
    m_relay.Connect(first.m_slot, 128);
    first.m_action = [&] {
        m_relay.Connect(late.m_slot, 128);
        return false;
    };
    SendRelay(m_relay);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2}));
}

// The relay's real length (tens of windows): edits made by a slot reach the
// rest of the same send as in a linked-list walk, near its position and far
// past it.
TEST_F(SigSlotTest, EditsDuringALongSendActLikeAListWalk)
{
    constexpr int kReceivers = 40;
    constexpr int kEditor = 5;
    constexpr int kDestroyedNearby = 7;
    constexpr int kDisconnectedNearby = 9;
    constexpr int kDisconnectedFarOn = 30;
    constexpr int kNext = 6;  // the new slot ties with it, so comes right after it
    auto priorityOf = [](int id) { return static_cast<std::uint8_t>(200 - id); };  // calls in id order
    for (int id = 0; id < kReceivers; ++id) {
        m_relay.Connect(Make(id).m_slot, priorityOf(id));
    }
    Receiver& after = Make(100);   // connected after the position reached: called
    Receiver& before = Make(101);  // connected before it: not in this send
    bool edited = false;
    m_receivers[kEditor]->m_action = [&] {
        if (!edited) {
            edited = true;
            m_receivers[kDestroyedNearby].reset();
            m_relay.Disconnect(m_receivers[kDisconnectedNearby]->m_slot);
            m_relay.Disconnect(m_receivers[kDisconnectedFarOn]->m_slot);
            m_relay.Connect(after.m_slot, priorityOf(kNext));
            m_relay.Connect(before.m_slot, 255);
        }
        return false;
    };
    std::vector<int> walk;
    for (int id = 0; id < kReceivers; ++id) {
        if (id != kDestroyedNearby && id != kDisconnectedNearby && id != kDisconnectedFarOn) {
            walk.push_back(id);
        }
        if (id == kNext) {
            walk.push_back(100);
        }
    }
    std::vector<int> expected = walk;
    expected.push_back(101);
    expected.insert(expected.end(), walk.begin(), walk.end());

    SendRelay(m_relay);
    SendRelay(m_relay);
    EXPECT_EQ(m_log.Ids(), expected);
}

// Topics: a send for some topics calls, in list order, the slots that keep
// one of them and those that keep none; a plain send calls every slot. Over
// more slots than one copy of the list holds, most not taking the send.
TEST_F(SigSlotTest, SendForTopicsCallsTheSlotsThatKeepOneAndThoseThatKeepNone)
{
    constexpr int kReceivers = 40;
    auto topicsOf = [](int id) { return id % 10 == 0 ? CBaseSlot::s_nEveryTopic : std::uint32_t {1} << (id % 3); };
    for (int id = 0; id < kReceivers; ++id) {
        Receiver& receiver = Make(id);
        receiver.m_slot.SetTopics(topicsOf(id));
        m_relay.Connect(receiver.m_slot, 128);
    }
    struct Case {
        std::uint32_t topics;
        bool every;  // a plain Send
    };
    for (const Case c : {Case {0b010, false}, Case {0b101, false}, Case {0, false}, Case {0, true}}) {
        std::vector<int> expected;
        for (int id = 0; id < kReceivers; ++id) {
            if (c.every || topicsOf(id) == CBaseSlot::s_nEveryTopic || (topicsOf(id) & c.topics) != 0) {
                expected.push_back(id);
            }
        }
        const int before = static_cast<int>(m_log.Ids().size());
        if (c.every) {
            SendRelay(m_relay);
        } else {
            m_relay.SendFor(c.topics, true, 0x8000, 1, -1);
        }
        const std::vector<int> all = m_log.Ids();
        EXPECT_EQ(std::vector<int>(all.begin() + before, all.end()), expected) << "topics " << c.topics;
    }
}

// Edits made during a send for a topic act as in a plain send's walk, also
// where the send had already looked past the last slot taking it: a slot
// disconnected before its turn is not called, one connected after the
// position reached is, if it takes the topic.
TEST_F(SigSlotTest, EditsDuringASendForATopicActLikeAListWalk)
{
    constexpr std::uint32_t kTopic = 0b01;
    constexpr std::uint32_t kOther = 0b10;
    Receiver& editor = Make(1);
    Receiver& skipped = Make(2);
    Receiver& dropped = Make(3);
    Receiver& lateTaker = Make(4);
    Receiver& lateOther = Make(5);
    Receiver& last = Make(6);  // connected by the last slot taking the topic
    editor.m_slot.SetTopics(kTopic);
    skipped.m_slot.SetTopics(kOther);
    dropped.m_slot.SetTopics(kTopic);
    lateTaker.m_slot.SetTopics(kTopic);
    lateOther.m_slot.SetTopics(kOther);
    last.m_slot.SetTopics(kTopic);
    m_relay.Connect(editor.m_slot, 128);
    m_relay.Connect(skipped.m_slot, 128);
    m_relay.Connect(dropped.m_slot, 128);
    editor.m_action = [&] {
        m_relay.Disconnect(dropped.m_slot);
        m_relay.Connect(lateOther.m_slot, 128);
        m_relay.Connect(lateTaker.m_slot, 128);
        return false;
    };
    lateTaker.m_action = [&] {
        m_relay.Connect(last.m_slot, 128);
        return false;
    };
    m_relay.SendFor(kTopic, true, 0x8000, 1, -1);
    EXPECT_EQ(m_log.Ids(), (std::vector<int> {1, 4, 6}));
}

// A slot that sends the same signal from inside its own call: the inner
// send reaches it again only when the mode lets the same thread re-enter.
TEST_F(SigSlotTest, SameThreadReentryByMode)
{
    struct Case {
        std::optional<E_SigSlotReentrancyMode> mode;  // none: as constructed
        std::vector<int> expected;
    };
    const Case cases[] = {
        {std::nullopt, {1}},
        {eSigSlotSkipReentry, {1}},
        {eSigSlotSerialise, {1, 1}},
        {eSigSlotNoGuard, {1, 1}},
    };
    for (const Case& c : cases) {
        CallLog log;
        Relay relay;
        Receiver receiver(1, log);
        if (c.mode) {
            receiver.m_slot.SetReentrancyMode(*c.mode);
        }
        relay.Connect(receiver.m_slot, 128);
        int depth = 0;
        receiver.m_action = [&] {
            if (++depth == 1) {
                SendRelay(relay);
            }
            return false;
        };
        SendRelay(relay);
        EXPECT_EQ(log.Ids(), c.expected) << "mode " << c.mode.value_or(eSigSlotSkipReentry);
    }
}

// A send from another thread while the slot runs (default mode) is delivered
// once the running call has returned, never alongside it.
TEST_F(SigSlotTest, CrossThreadSendWhileBusyIsDeliveredAfterTheRunningCall)
{
    Receiver& r = Make(1);
    m_relay.Connect(r.m_slot, 128);
    Gate entered;
    Gate release;
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> calls{0};
    r.m_action = [&] {
        const int now = ++inside;
        maxInside = std::max(maxInside.load(), now);
        if (++calls == 1) {
            entered.Open();
            release.Wait();
        }
        --inside;
        return true;
    };

    std::thread first([&] { EXPECT_TRUE(SendRelay(m_relay)); });
    entered.Wait();
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        EXPECT_TRUE(SendRelay(m_relay)) << "the worker's message was lost";
        secondDone = true;
    });
    LetOthersRun();
    EXPECT_FALSE(secondDone) << "second send returned while the slot was busy";
    release.Open();
    first.join();
    second.join();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(maxInside, 1);
}

// A send waiting for another thread's call to leave a slot does not call it
// once it was disconnected meanwhile.
TEST_F(SigSlotTest, SlotDisconnectedWhileASendWaitsToEnterIsNotCalled)
{
    Receiver& r = Make(1);
    m_relay.Connect(r.m_slot, 128);
    Gate entered;
    Gate release;
    std::atomic<int> calls{0};
    r.m_action = [&] {
        if (++calls == 1) {
            entered.Open();
            release.Wait();
        }
        return false;
    };

    std::thread first([&] { SendRelay(m_relay); });
    entered.Wait();
    std::thread second([&] { SendRelay(m_relay); });
    LetOthersRun();  // the second send is waiting at the slot
    m_relay.Disconnect(r.m_slot);
    release.Open();
    first.join();
    second.join();
    EXPECT_EQ(calls, 1);
}

TEST_F(SigSlotTest, NoGuardModeLetsThreadsInTogether)
{
    Receiver& r = Make(1);
    r.m_slot.SetReentrancyMode(eSigSlotNoGuard);
    m_relay.Connect(r.m_slot, 128);
    Gate firstIn;
    Gate secondIn;
    std::atomic<int> calls{0};
    r.m_action = [&] {
        if (++calls == 1) {
            firstIn.Open();
            secondIn.Wait();  // returns only because the second call got in
        } else {
            secondIn.Open();
        }
        return false;
    };
    std::thread first([&] { SendRelay(m_relay); });
    firstIn.Wait();
    SendRelay(m_relay);
    first.join();
    EXPECT_EQ(calls, 2);
}

// Destroying a slot while another thread is inside its call returns only
// after that call has finished, and leaves the slot in no signal.
TEST_F(SigSlotTest, DestroyingASlotWaitsForTheCallInside)
{
    auto receiver = std::make_unique<Receiver>(1, m_log);
    m_relay.Connect(receiver->m_slot, 128);
    Gate entered;
    Gate release;
    std::atomic<bool> callFinished{false};
    receiver->m_action = [&] {
        entered.Open();
        release.Wait();
        callFinished = true;
        return false;
    };

    std::thread sender([&] { SendRelay(m_relay); });
    entered.Wait();
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        receiver.reset();
        EXPECT_TRUE(callFinished) << "slot destroyed while a call was inside";
        destroyed = true;
    });
    LetOthersRun();
    EXPECT_FALSE(destroyed);
    release.Open();
    sender.join();
    destroyer.join();

    EXPECT_FALSE(SendRelay(m_relay));
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1}));
}

TEST_F(SigSlotTest, EitherSideMayGoFirst)
{
    {
        auto relay = std::make_unique<Relay>();
        Receiver r(1, m_log);
        relay->Connect(r.m_slot, 128);
        relay.reset();
        r.m_slot.DisconnectAll();  // knows its signal is gone
    }
    {
        Relay relay;
        auto r = std::make_unique<Receiver>(1, m_log);
        relay.Connect(r->m_slot, 128);
        r.reset();
        EXPECT_FALSE(SendRelay(relay));
    }
    EXPECT_TRUE(m_log.Ids().empty());
}

TEST_F(SigSlotTest, SlotMayDestroyItselfDuringItsOwnCall)
{
    auto doomed = std::make_unique<Receiver>(1, m_log);
    m_relay.Connect(doomed->m_slot, 128);
    m_relay.Connect(Make(2).m_slot, 128);
    doomed->m_action = [&] {
        doomed.reset();
        return false;
    };
    EXPECT_FALSE(SendRelay(m_relay));
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1, 2}));
}

TEST_F(SigSlotTest, SlotMayDestroyTheSignalDuringASend)
{
    auto relay = std::make_unique<Relay>();
    Receiver& first = Make(1);
    relay->Connect(first.m_slot, 128);
    relay->Connect(Make(2).m_slot, 128);
    first.m_action = [&] {
        relay.reset();
        return false;
    };
    EXPECT_FALSE(SendRelay(*relay));
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{1}));
}

TEST_F(SigSlotTest, CopiesKeepTheConnectionsAndPriorities)
{
    Receiver& low = Make(1);
    Receiver& high = Make(2);
    m_relay.Connect(low.m_slot, 10);
    m_relay.Connect(high.m_slot, 200);

    Relay copy(m_relay);
    SendRelay(copy);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{2, 1}));

    Relay assigned;
    Receiver& other = Make(3);
    assigned.Connect(other.m_slot, 255);
    assigned = m_relay;
    EXPECT_FALSE(assigned.IsConnected(other.m_slot));
    SendRelay(assigned);
    EXPECT_EQ(m_log.Ids(), (std::vector<int>{2, 1, 2, 1}));

    auto slotCopy = std::make_unique<decltype(low.m_slot)>(low.m_slot);
    EXPECT_TRUE(m_relay.IsConnected(*slotCopy));
    EXPECT_TRUE(copy.IsConnected(*slotCopy));
    slotCopy.reset();
    EXPECT_EQ(m_relay.IsConnected(low.m_slot), true);
}

// The change signal of sets: an identifier and a change code.
TEST_F(SigSlotTest, TwoArgumentSignalPassesItsArguments)
{
    struct Listener {
        bool OnChange(const Cint64 id, const char code)
        {
            seen.emplace_back(id.GetFormattedString(), code);
            return false;
        }
        std::vector<std::pair<std::string, char>> seen;
    } listener;
    CSignal2<const Cint64, const char> changed;
    CSlot2<Listener, const Cint64, const char> slot(&listener, &Listener::OnChange);
    changed.Connect(slot, 128);
    changed(Cint64(0, 0x1A), 'A');
    changed.Send(Cint64(1, 0), 'D');
    EXPECT_EQ(listener.seen, (std::vector<std::pair<std::string, char>>{{"000000000000001A", 'A'},
                                                                         {"0000000100000000", 'D'}}));
}

TEST_F(SigSlotTest, NoArgumentSignal)
{
    struct Counter {
        bool OnSignal() { return ++count == 1; }
        int count = 0;
    } counter;
    CSignal0 signal;
    CSlot0<Counter> slot(&counter, &Counter::OnSignal);
    signal.Connect(slot, 128);
    EXPECT_TRUE(signal.Send());
    EXPECT_FALSE(signal());
}

// Sends from several threads while slots come and go: every send reaches the
// steady slot (none is lost to the busy guard), and slots destroyed meanwhile
// are never called afterwards (the sanitizer builds catch that).
// Several senders walk a relay of tens of slots while another thread
// connects and destroys slots among them: every steady slot gets every
// message (sends from other threads wait, never skip) and nothing races.
TEST_F(SigSlotTest, ConcurrentSendsConnectsAndDestructions)
{
    constexpr int kSendsPerThread = 300;
    constexpr int kThreads = 3;
    constexpr int kSteady = 40;
    std::vector<std::atomic<int>> steadyCalls(kSteady);
    std::atomic<int> sendersDone{0};
    for (int id = 0; id < kSteady; ++id) {
        Receiver& steady = Make(id);
        steady.m_action = [&steadyCalls, id] {
            ++steadyCalls[static_cast<std::size_t>(id)];
            return false;
        };
        m_relay.Connect(steady.m_slot, static_cast<std::uint8_t>(id * 6));
    }

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < kSendsPerThread; ++i) {
                SendRelay(m_relay);
            }
            ++sendersDone;
        });
    }
    for (int round = 0; sendersDone < kThreads; ++round) {
        CallLog log;
        auto r = std::make_unique<Receiver>(round, log);
        r->m_slot.SetReentrancyMode(round % 2 ? eSigSlotNoGuard : eSigSlotSkipReentry);
        m_relay.Connect(r->m_slot, static_cast<std::uint8_t>(round));
        r.reset();
    }
    for (std::thread& t : senders) {
        t.join();
    }
    for (int id = 0; id < kSteady; ++id) {
        EXPECT_EQ(steadyCalls[static_cast<std::size_t>(id)], kThreads * kSendsPerThread) << "slot " << id;
    }
}

}  // namespace

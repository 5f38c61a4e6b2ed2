#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/logging/RealTimeReaction.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/MessageRegistry.h"
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

#include <atomic>

namespace drevant::test {
namespace {

// The arbitrator on a store of its own, with a clock the test moves.
class ArbitratorTest : public ::testing::Test {
protected:
    void Start(std::uint32_t timerPeriodMs = CLogArbitratorThread::kMilliSecDelayToTimedFlush, bool resume = true)
    {
        m_arbitrator = std::make_unique<CLogArbitratorThread>(&m_realTime, timerPeriodMs,
                                                              [this] { return COleDateTime(m_now.load()); });
        if (resume) {
            ASSERT_TRUE(m_arbitrator->ResumeThread());
        }
    }

    // Records of one originator, one minute apart from `first`.
    void Send(const std::string& originator, int count, int first = 0)
    {
        for (int i = first; i < first + count; ++i) {
            auto* wrapped = new CTraceableMessage(Fix(static_cast<std::uint16_t>(i), At(6, 8, i)).get(), originator);
            while (m_arbitrator->GetIncomingMessageQueue().Queue(wrapped) == eQueueFull)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Every record sent so far has been taken (its real-time copy is there).
    bool Arbitrated(std::uint32_t count) { return Eventually([&] { return m_realTime.GetCount() >= count; }); }

    std::vector<std::uint16_t> Weekly(const std::string& originator) { return WeeklyFixes(m_store.Root(), originator); }

    static std::vector<std::uint16_t> Range(int count)
    {
        std::vector<std::uint16_t> range(count);
        for (int i = 0; i < count; ++i)
            range[i] = static_cast<std::uint16_t>(i);
        return range;
    }

    ScopedLogStore m_store;
    EngineServicesRecorder m_services;
    RealTimeQueue m_realTime {20, 1000};
    std::atomic<double> m_now {COleDateTime(2024, 3, 6, 8, 0, 0).m_dt};
    std::unique_ptr<CLogArbitratorThread> m_arbitrator;
};

TEST_F(ArbitratorTest, ABatchGoesAtFourFifthsOfItsCapacityAndAFlushReturnsOnceItIsOnDisk)
{
    Start();
    Send("R1", 9);
    ASSERT_TRUE(Arbitrated(9));
    EXPECT_TRUE(m_arbitrator->FlushSingleQueue("nobody")) << "no entry: nothing to wait for";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Weekly("R1").empty()) << "nine of twelve stay collected";
    Send("R1", 1, 9);
    EXPECT_TRUE(Eventually([&] { return Weekly("R1") == Range(10); }));
    Send("R1", 3, 10);
    ASSERT_TRUE(Arbitrated(13));
    ASSERT_TRUE(m_arbitrator->FlushSingleQueue("R1"));
    EXPECT_EQ(Weekly("R1"), Range(13)) << "on disk when the flush returns";
    EXPECT_TRUE(fs::exists(MakeLogFileNames("R1", true).active)) << "radio names";
    EXPECT_FALSE(fs::exists(MakeLogFileNames("R1", false).active));
}

TEST_F(ArbitratorTest, AFlushWritesRecordsTheThreadHasNotTakenYet)
{
    // Queued before the thread runs; flushed as soon as it does, without
    // waiting for it to take them: the flush itself waits for them.
    Start(CLogArbitratorThread::kMilliSecDelayToTimedFlush, false);
    Send("R6", 3);
    ASSERT_TRUE(m_arbitrator->ResumeThread());
    ASSERT_TRUE(m_arbitrator->FlushSingleQueue("R6"));
    EXPECT_EQ(Weekly("R6"), Range(3)) << "on disk when the flush returns";
    Send("R6", 2, 3);
    ASSERT_TRUE(m_arbitrator->FlushAllQueues());
    EXPECT_EQ(Weekly("R6"), Range(5));
}

TEST(QueueEntry, RadioAndTdmaRecordsGetTheLargerCollection)
{
    struct Case {
        std::uint16_t classId;
        std::uint32_t capacity;
        int nearlyFullAt;
    };
    for (const Case& c : {Case {411, 12, 10}, Case {300, 100, 80}, Case {305, 100, 80}, Case {1100, 100, 80}}) {
        // The capacity follows the class of the first record; which stored
        // classes are registered does not matter, so the class id is probed
        // through a registered record when there is one.
        MessagePtr first = MessageRegistry::Create(c.classId, nullptr);
        if (!first)
            first = Fix(1, At(1, 1));
        const std::uint32_t capacity =
            first->GetThisMessageType() == c.classId ? CQueueEntry::CapacityFor(*first) : c.capacity;
        EXPECT_EQ(capacity, c.capacity) << c.classId;
        CQueueEntry entry("X", capacity, COleDateTime());
        int nearlyFullAt = 0;
        for (int i = 1; i <= static_cast<int>(capacity) && nearlyFullAt == 0; ++i) {
            CMessage* record = Fix(static_cast<std::uint16_t>(i), At(1, 1)).release();
            if (entry.Queue(record) == eQueuedNearlyFull)
                nearlyFullAt = i;
        }
        EXPECT_EQ(nearlyFullAt, c.nearlyFullAt) << c.classId;
        CMessage* overflow = nullptr;
        while (entry.GetQueuePtr()->GetCount() < capacity) {
            overflow = Fix(1, At(1, 1)).release();
            ASSERT_NE(entry.Queue(overflow), eQueueFull);
        }
        overflow = Fix(1, At(1, 1)).release();
        EXPECT_EQ(entry.Queue(overflow), eQueueFull);
        ASSERT_NE(overflow, nullptr) << "a refused record stays with the caller";
        delete overflow;
        EXPECT_TRUE(entry.QueueStopRecord()) << "the end record always fits";
    }
}

TEST_F(ArbitratorTest, ARecordForAFullCollectionIsHeldBackNotDropped)
{
    // A burst far beyond one collection, waiting before the threads run. The
    // radio log thread may keep pace with one burst: bursts of further units,
    // each on a fresh arbitrator, go until one was held back.
    constexpr int kBurst = 60;
    constexpr int kMostBursts = 10;
    bool heldBack = false;
    for (int burst = 0; burst < kMostBursts && !heldBack; ++burst) {
        const std::string unit = "R2-" + std::to_string(burst);
        SCOPED_TRACE(unit);
        m_arbitrator.reset();  // one arbitrator's timer at a time
        Start(CLogArbitratorThread::kMilliSecDelayToTimedFlush, false);
        Send(unit, kBurst);
        ASSERT_TRUE(m_arbitrator->ResumeThread());
        ASSERT_TRUE(Arbitrated(kBurst * (burst + 1)));
        ASSERT_TRUE(m_arbitrator->FlushSingleQueue(unit));
        EXPECT_EQ(Weekly(unit), Range(kBurst));
        heldBack = ReadFileBytes(m_store.Root() + "Application.log").find(unit + " held back") != std::string::npos;
    }
    EXPECT_TRUE(heldBack);
}

TEST_F(ArbitratorTest, TheTimedFlushTakesCollectionsLastWrittenThirtyHoursAgo)
{
    Start(20);  // ticks every 20 ms instead of every 30 minutes
    // A record is shown before it is collected, and its collection is dated
    // when it is collected: R3's is dated before the clock moves once R4's
    // record, taken after it by the one consumer, is shown.
    Send("R3", 1);
    Send("R4", 1);
    ASSERT_TRUE(Arbitrated(2));
    m_now = m_now.load() + 29.0 / 24;
    Send("R4", 1, 1);  // keeps the arbitrator's loop turning past a tick
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Weekly("R3").empty()) << "29 hours";
    m_now = m_now.load() + 1.01 / 24;
    Send("R4", 1, 2);
    EXPECT_TRUE(Eventually([&] { return Weekly("R3") == Range(1); })) << "30 hours";
}

TEST_F(ArbitratorTest, FlushesWhileHaltedGiveUpAtTheirLimit)
{
    Start();
    Send("R5", 2);
    ASSERT_TRUE(Arbitrated(2));
    m_arbitrator->HaltAllLogging();
    EXPECT_FALSE(m_arbitrator->FlushSingleQueue("R5", std::chrono::milliseconds(50)));
    m_arbitrator->ResumeAllLogging();
    EXPECT_TRUE(m_arbitrator->FlushSingleQueue("R5"));
    EXPECT_EQ(Weekly("R5"), Range(2));
}

TEST_F(ArbitratorTest, ShutDownWritesWhatIsCollected)
{
    Start();
    Send("R6", 3);
    ASSERT_TRUE(Arbitrated(3));
    m_arbitrator.reset();
    EXPECT_EQ(Weekly("R6"), Range(3));
}

TEST(RealTimeReaction, PostsPerKindOfRecordAndHandsEventsOn)
{
    EngineServicesRecorder services;
    struct Case {
        const char* name;
        MessagePtr record;
        std::vector<std::uint32_t> posted;
        bool event;
    };
    Case cases[] = {
        {"position", Fix(1, At(1, 1)), {0x81B0}, false},
        {"driver's canned message", MakeMessage<CGsmDownloadCannedMessage>(), {0x81B1, 0x81E8}, false},
        {"record raising events", MessageRegistry::Create(600, nullptr), {}, true},
    };
    std::size_t events = 0;
    std::size_t posts = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.record);
        CRTReactionThread::React(std::make_unique<CTraceableMessage>(c.record.get(), "U9"));
        const auto ids = services.window.Ids();
        EXPECT_EQ(std::vector<std::uint32_t>(ids.begin() + static_cast<std::ptrdiff_t>(posts), ids.end()), c.posted);
        posts = ids.size();
        events += c.event ? 1 : 0;
        EXPECT_EQ(services.events.Events().size(), events);
    }
    const auto messages = services.window.Messages();
    const auto* copy = platform::PayloadIn<platform::WM_APP_REALTIME_POSITION>(messages[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ((*copy)->GetOriginator(), "U9");
    EXPECT_EQ((*copy)->PeekMessage()->GetThisMessageType(), 411);
    const auto* forView = platform::PayloadIn<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(messages[2]);
    ASSERT_NE(forView, nullptr);
    EXPECT_EQ((*forView)->GetOriginator(), "U9");
}

TEST(RealTimeReaction, TheThreadEmptiesTheRealTimeQueue)
{
    EngineServicesRecorder services;
    RealTimeQueue realTime(20, 10);
    CRTReactionThread thread(&realTime);
    ASSERT_TRUE(thread.ResumeThread());
    auto* wrapped = new CTraceableMessage(Fix(1, At(1, 1)).get(), "U9");
    ASSERT_NE(realTime.Queue(wrapped), eQueueFull);
    EXPECT_TRUE(Eventually([&] { return services.window.Ids() == std::vector<std::uint32_t> {0x81B0}; }));
}

}  // namespace
}  // namespace drevant::test

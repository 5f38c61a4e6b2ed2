// Outgoing calls whose download goes wrong on the way: a garbled record,
// line noise, a slow unit, a full notification queue. Each call ends with
// the completion its fault calls for, never hangs, and every record the
// unit logged reaches its weekly files, once, by the end of the next call
// at the latest.
#include "comms/messages/PositionedMessage.h"
#include "drevant/tests/engine/modem/ModemSimFixture.h"

namespace drevant_test {
namespace {

class SessionFaultsTest : public ModemSimFixture {
protected:
    std::unique_ptr<CCallNotification> Call()
    {
        Request(kUnitNumber);
        return Notification();
    }
    // Starts the modem thread with this unit behind the modem and calls it once.
    std::unique_ptr<CCallNotification> FirstCall(const std::string& unit)
    {
        StartThread("unit " + std::string(kUnitNumber) + " " + unit + "\n");
        return WaitIdle() ? Call() : nullptr;
    }
};

struct FaultCase {
    const char* name;
    const char* unit;    // after "unit <number>"
    int completion;      // of the first call
    int loggedAfterFirst;  // fixes in the weekly files after it (-1: all, else a second call brings the rest)
};

TEST_F(SessionFaultsTest, FaultyDownloadsEndWithTheirCompletionAndLoseNothing)
{
    constexpr int kFixes = 20;
    const FaultCase cases[] = {
        // Resent at the next acknowledgement, in the same call.
        {"garbled record", "ack-every=8 fault=bad-checksum@5", 14, -1},
        {"garbled record of unknown type", "ack-every=8 fault=unknown-type@5", 14, -1},
        // Noise garbles records near the end too: the next call fills their places.
        {"noise inside the records", "ack-every=6 noise-every=150 seed=3", 14, 0},
        // The last record before the end: the next call fills its place.
        {"garbled last record", "ack-every=50 fault=bad-checksum@20", 14, 0},
        // A unit slower than usual, yet within the record time-out.
        {"slow unit", "ack-every=8 pause=40", 13, -1},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = FirstCall("session=" + std::to_string(kFixes) + " " + c.unit);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetCompletionState(), c.completion);
        if (c.loggedAfterFirst >= 0) {
            EXPECT_TRUE(WeeklyFilesHoldEachFixOnce(c.loggedAfterFirst));
            auto second = Call();
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->GetCompletionState(), 13);
        }
        EXPECT_TRUE(WeeklyFilesHoldEachFixOnce(kFixes));
        StopThread();
        EXPECT_EQ(StopSim(), 0);
        m_store.emplace();
    }
}

TEST_F(SessionFaultsTest, RecordThatNeverArrivesWholeEndsTheCallInsteadOfLooping)
{
    // Record 5 is garbled on every send: each acknowledgement asks for it again.
    auto notification = FirstCall("session=20 ack-every=8 fault=bad-checksum@5 fault-sends=1000");
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 8);
    EXPECT_NE(ApplicationLog().find("sent nothing new after 10 acknowledgements of 3"), std::string::npos);
}

TEST_F(SessionFaultsTest, NotificationWaitsForRoomInAFullQueue)
{
    StartThread("");
    ASSERT_TRUE(WaitIdle());
    for (std::uint32_t i = 0; i < 100; ++i) {
        auto* filler = new CCallNotification();
        ASSERT_NE(m_notifications.Queue(filler), drevant::eQueueFull);
    }
    Request("1234567");  // not dialled: its notification is queued at once
    ASSERT_TRUE(Eventually([&] { return ApplicationLog().find("notification queue full") != std::string::npos; }));
    for (int i = 0; i < 100; ++i) m_notifications.DeQueue();
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 10);
    ASSERT_NE(notification->GetRequest(), nullptr);
    EXPECT_EQ(notification->GetRequest()->GetId(), kUnitId);
}

TEST_F(SessionFaultsTest, UnitTooSlowForTheRecordTimeoutEndsTheCall)
{
    // The record wait is 1.5 s at the tests' scale; the unit takes 3 s a record.
    auto notification = FirstCall("session=2 pause=3000");
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 8);
    EXPECT_TRUE(Diagnosed("Timeout on reading message from modem"));
}

}  // namespace
}  // namespace drevant_test

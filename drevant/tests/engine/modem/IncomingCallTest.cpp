// Units that call the office: the modem rings with the caller's number, the
// thread answers, reads the unit's call-back record, binds the call to the
// unit the record names and then either downloads the whole log or takes
// only the unit's position, as the office's preference says.
#include "comms/messages/CallBackRecords.h"
#include "drevant/tests/engine/modem/ModemSimFixture.h"

#include <algorithm>

namespace drevant_test {
namespace {

constexpr const char* kCallerLine = "07999123456";  // the number the network presents

class IncomingCallTest : public ModemSimFixture {
protected:
    // A unit that rings (with its line's number) until answered.
    static std::string Rings(const std::string& line, const std::string& unit)
    {
        return "ring " + line + " after=1000 every=1000\nunit " + line + " " + unit + "\nexpect command ATA\n";
    }
    std::unique_ptr<CCallNotification> Answered(const std::string& script)
    {
        StartThread(script);
        return Notification();
    }
    int RealTimeFixes()
    {
        int fixes = 0;
        while (auto item = m_realTime.DeQueue()) {
            if (dynamic_cast<const CGPSFix*>(item->PeekMessage()) != nullptr) ++fixes;
        }
        return fixes;
    }
};

struct DownloadCase {
    const char* name;
    const char* unit;
    int completion;
};

TEST_F(IncomingCallTest, WithDownloadAllTheUnitsWholeLogIsTaken)
{
    const DownloadCase cases[] = {
        {"call-back", "session=12 ack-every=5 purpose=1", 21},
        {"emergency", "session=12 ack-every=5 purpose=2", 20},
        {"call-back with a garbled record", "session=12 ack-every=5 purpose=1 fault=bad-checksum@4", 25},
        {"emergency with a garbled record", "session=12 ack-every=5 purpose=2 fault=bad-checksum@4", 24},
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto notification = Answered(Rings(kUnitNumber, c.unit) + "expect frame-type 20\n");
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        ASSERT_NE(notification->GetRequest(), nullptr);
        EXPECT_EQ(notification->GetRequest()->GetId(), kUnitId);
        EXPECT_TRUE(WeeklyFilesHoldEachFixOnce(12));
        StopThread();
        EXPECT_EQ(StopSim(), 0);
        m_store.emplace();  // a fresh log store for the next unit
    }
}

// True when one line of the text holds every part.
bool OneLineHolds(const std::string& text, const std::vector<std::string>& parts)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const std::string& part) { return line.find(part) != std::string::npos; }))
            return true;
    }
    return false;
}

TEST_F(IncomingCallTest, CallIsBoundToTheClaimedUnitAndADifferentLineNumberIsReported)
{
    // The network presents another number than the data number the unit
    // claims: the call goes on, and both numbers are shown with the unit.
    auto notification = Answered(Rings(kCallerLine, "session=3 purpose=1 claims=01234567890"));
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 21);
    ASSERT_EQ(m_backEnd.boundNumbers.size(), 1u);
    EXPECT_EQ(m_backEnd.boundNumbers[0], kUnitNumber);
    const std::vector<std::string> shown = {kUnitId, kCallerLine, kUnitNumber};
    EXPECT_TRUE(OneLineHolds(ApplicationLog(), shown)) << ApplicationLog();
    std::string diagnostics;
    for (const auto& [text, level] : Diagnostics()) diagnostics += text + "\n";
    EXPECT_TRUE(OneLineHolds(diagnostics, shown));
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(IncomingCallTest, ConnectInTheAnswerToATAIsTheConnection)
{
    // A modem that raises the carrier at once: its CONNECT comes within the
    // wait for ATA's answer, and the call goes on from it.
    auto notification = Answered("ring " + std::string(kUnitNumber) + " after=1000 every=1000 connect-after=0\nunit " +
                                 kUnitNumber + " session=3 purpose=1\nexpect command ATA\n");
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 21);
    EXPECT_EQ(notification->GetBaudRateString(), "9600");
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(IncomingCallTest, SameNumberOnlyDifferentlyWrittenIsNotReported)
{
    auto notification = Answered("ring +441234567890 after=1000 every=1000\nunit +441234567890 session=2 "
                                 "claims=01234567890\n");
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 21);
    EXPECT_EQ(ApplicationLog().find("+441234567890"), std::string::npos);
}

TEST_F(IncomingCallTest, UnknownClaimedNumberEndsTheCallUnrecognised)
{
    auto notification = Answered(Rings(kCallerLine, "session=3 claims=0700000000"));
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 18);
    EXPECT_TRUE(drevant::test::WeeklyFixes(Root(), kUnitId).empty());
}

struct SpotCase {
    const char* name;
    const char* unit;
    int completion;
    int realTimeFixes;  // forwarded to the real-time chain
};

TEST_F(IncomingCallTest, WithoutDownloadAllOnlyThePositionIsTaken)
{
    m_services.settings.callBackDownloadAll = false;
    const SpotCase cases[] = {
        {"call-back", "session=12 purpose=1", 23, 2},
        {"emergency", "session=12 purpose=2", 22, 2},
        {"no position sent", "session=12 spot=none", 26, 0},
        {"five unreadable positions", "session=12 spot=garbled", 26, 0},
        {"not a position", "session=12 spot=other", 27, 0},
    };
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The download never starts: the unit never sees the end of communication.
        auto notification = Answered(Rings(kUnitNumber, c.unit) + "expect frame-type 10\n");
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        EXPECT_EQ(RealTimeFixes(), c.realTimeFixes);
        EXPECT_TRUE(drevant::test::WeeklyFixes(Root(), kUnitId).empty());
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

TEST_F(IncomingCallTest, RingWithoutCallerNumberResetsAModemThatGivesIt)
{
    StartThread("ring " + std::string(kUnitNumber) + " after=1000 every=1000 clip=no\nunit " + kUnitNumber +
                " session=2\nexpect no-command ATA\n");
    ASSERT_TRUE(Eventually(
        [&] { return ApplicationLog().find("resetting because CLI not present on incoming call") != std::string::npos; },
        std::chrono::milliseconds(20000)));
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(IncomingCallTest, RingHeardInTheAnswerToAnSmsListingIsAnswered)
{
    // The unit rings while the idle thread lists the SMS store: the ring
    // arrives inside the listing's answer and must still be answered.
    StartThread("answer AT+CMGL=4 RING|+CLIP: \"" + std::string(kCallerLine) + "\",129|OK\nunit " + kCallerLine +
                " session=2\nexpect command ATA\n");
    ASSERT_NE(Notification(), nullptr);
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

}  // namespace
}  // namespace drevant_test

// End to end: two modems on two simulators serve a small fleet through
// several scheduled rounds, with a dropped call, a garbled record, a busy
// line and a unit that never synchronises. Afterwards every fix each unit
// logged is in its weekly files exactly once, and every request the
// scheduler dispatched came back in exactly one notification.
#include "drevant/tests/engine/EndToEndFixture.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace drevant::test {
namespace {

constexpr int kRounds = 3;
constexpr int kCallOk = 13;

struct UnitCase {
    const char* name;
    const char* script;  // the simulator's unit line after the number
    int fixes;           // held in the unit's log, all to be downloaded
    int lastCompletion;  // of the unit's last call
    bool outOfContact;   // tries exhausted in every round
};

const UnitCase kFleet[] = {
    {"clean", "session=12", 12, kCallOk, false},
    {"dropped call", "session=25 ack-every=10 drop-after=15", 25, kCallOk, false},
    {"garbled record", "session=20 ack-every=8 fault=bad-checksum@7", 20, kCallOk, false},
    {"busy line", "dial=busy", 0, 28, true},
    {"never synchronises", "session=5 sync=no", 0, 4, true},
};
constexpr int kUnitCount = static_cast<int>(std::size(kFleet));

std::string SimulatorScript()
{
    std::string script = "pace off\nescape-guard 10\n";
    for (int n = 0; n < kUnitCount; ++n)
        script += "unit " + UnitNumber(n) + " seed=" + std::to_string(n + 1) + " " + kFleet[n].script + "\n";
    return script;
}

class GsmFleetEndToEndTest : public EndToEndTest {
protected:
    GsmFleetEndToEndTest() : EndToEndTest(kUnitCount) {}
};

TEST_F(GsmFleetEndToEndTest, ScheduledRoundsLoseNoRecordAndNoRequest)
{
    ASSERT_TRUE(StartModems({SimulatorScript(), SimulatorScript()}));
    for (int round = 0; round < kRounds; ++round)
        ASSERT_TRUE(RunRound()) << "round " << round + 1 << " did not settle";
    EXPECT_EQ(StopModems(), 0);

    // Every request dispatched ended in exactly one notification, and is
    // back with its unit.
    std::vector<std::string> dispatched = Dispatched();
    std::vector<std::string> notified;
    for (const CallEnd& call : calls)
        notified.push_back(call.unitId);
    std::sort(dispatched.begin(), dispatched.end());
    std::sort(notified.begin(), notified.end());
    EXPECT_EQ(notified, dispatched);
    EXPECT_EQ(requests.GetCount(), 0u);
    EXPECT_EQ(notifications.GetCount(), 0u);
    EXPECT_FALSE(AnyCallInProgress());

    // Both modems served calls.
    std::set<std::string> ports;
    for (const CallEnd& call : calls)
        ports.insert(call.port);
    EXPECT_EQ(ports, (std::set<std::string> {"COM11", "COM12"}));

    for (int n = 0; n < kUnitCount; ++n) {
        const UnitCase& unit = kFleet[n];
        SCOPED_TRACE(unit.name);
        std::string problems;
        std::vector<std::uint16_t> expected(static_cast<std::size_t>(unit.fixes));
        std::iota(expected.begin(), expected.end(), std::uint16_t {1});  // fixes are numbered from 1
        EXPECT_EQ(WeeklyFixes(Root(), UnitId(n), &problems), expected);
        EXPECT_EQ(problems, "");

        const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                       [&](const CallEnd& call) { return call.unitId == UnitId(n); });
        ASSERT_NE(last, calls.rend());
        EXPECT_EQ(last->completion, unit.lastCompletion);
        EXPECT_EQ(OutOfContactEvents(UnitId(n)), unit.outOfContact ? kRounds : 0);
    }
}

}  // namespace
}  // namespace drevant::test

// Base units played by the simulator: a radio base with remotes 0, 1 and 99
// echoing to an NMEA port while its fix is fresh, and a TDMA base whose
// emergencies raise one SOS event each.
#include "drevant/engine/units/BaseUnits.h"
#include "drevant/engine/units/TdmaUnits.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "drevant/tests/engine/units/EventRecorder.h"
#include "drevant/tests/engine/units/PtySupport.h"

#include <algorithm>

namespace drevant_test {
namespace {

// Up to `count` originators, waiting at most 30 s in all (a loaded machine
// is slow, not wrong).
std::vector<std::string> TakeOriginators(drevant::CArbitratorQueue& queue, std::size_t count)
{
    std::vector<std::string> names;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (names.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (auto item = queue.DeQueue()) names.push_back(item->GetOriginator());
    }
    return names;
}

class BaseUnitSimTest : public PortSimTest {};

TEST_F(BaseUnitSimTest, RadioBaseRemotesAreLoggedAndEchoedWhileTheFixIsFresh)
{
    struct Case {
        int fixAge;
        int echoed;
    };
    // The exact boundary (11 s echoed, 12 s not) is the echo thread's own
    // test with a set clock; here a fix of 9 s leaves room for a slow line.
    for (const Case c : {Case{9, 2}, Case{12, 0}}) {
        SCOPED_TRACE(c.fixAge);
        Start("pace off\nradio-base after=300\nsend noise count=5\nsend base-fix age=" + std::to_string(c.fixAge) +
              "\nsend remote-fix unit=1\nsend remote-no-fix unit=99\nexpect host-init\n");
        CPtyDevice echoPort("COM8");
        drevant::CArbitratorQueue queue(4000, 100);
        auto thread = std::make_unique<drevant::COrbelBaseUnitThread>(kSimPort, "BASE", queue, "COM8");
        thread->ResumeThread();
        ASSERT_TRUE(thread->WaitForStart());
        std::vector<std::string> remotes(100);
        remotes[1] = "VAN1";
        remotes[99] = "VAN99";
        thread->RefreshRemoteUnits(remotes);
        thread->AllowToRun();
        EXPECT_EQ(TakeOriginators(queue, 3), (std::vector<std::string>{"BASE", "VAN1", "VAN99"}));
        const std::string echoed = echoPort.ReadQuiet(500);
        EXPECT_EQ(std::count(echoed.begin(), echoed.end(), '$'), c.echoed) << echoed;
        thread.reset();
        EXPECT_EQ(StopSim(), 0);
    }
}

TEST_F(BaseUnitSimTest, TdmaBaseEmergenciesRaiseOneSosEach)
{
    Start("pace off\ntdma-base after=300\nsend report source=0\nsend report source=5 type=E\n"
          "send report source=5 type=E\nsend report source=5 length=95\nsend report source=5 bad-checksum\n"
          "send report source=7 type=E\nsend report source=5\nsend report source=5 type=E\n"
          "send report source=1200\n");
    drevant::CArbitratorQueue queue(4000, 100);
    CEventRecorder events;
    auto thread = std::make_unique<drevant::COrbelNMEAThread>(kSimPort, "TBASE", queue, &events);
    std::vector<std::string> remotes(1000);
    remotes[5] = "VAN5";
    thread->RefreshRemoteUnits(remotes);
    thread->ResumeThread();
    thread->AllowToRun();
    EXPECT_EQ(TakeOriginators(queue, 7), (std::vector<std::string>{"TBASE", "VAN5", "VAN5", "Unknown Vehicle", "VAN5",
                                                                    "VAN5", "Unknown Vehicle"}));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"sos VAN5", "sos Unknown Vehicle", "sos VAN5"}));
    thread.reset();
    EXPECT_EQ(StopSim(), 0);
}

}  // namespace
}  // namespace drevant_test

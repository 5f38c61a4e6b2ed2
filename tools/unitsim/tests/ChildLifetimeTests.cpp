// The simulator and the peers it starts end with the process that started
// them, even one killed without running a destructor (a ctest time-out).
#include <sys/socket.h>

#include "platform/process/tests/OrphanWatch.h"
#include "tools/unitsim/Spawn.h"
#include "tools/unitsim/tests/UnitSimTestSupport.h"

namespace unitsim_test {
namespace {

using platform::test::ChildEnds;
using platform::test::ChildOfKilledParent;

TEST_F(UnitSimTest, SimulatorEndsWithAKilledTestProcess) {
    const int simulator = ChildOfKilledParent([this] {
        auto process = unitsim::StartUnitSim(m_dir, "pace off\n");
        return process && process->Ready() ? process.release()->Pid() : -1;
    });
    ASSERT_GE(simulator, 0) << "the simulator did not start";
    EXPECT_TRUE(ChildEnds(simulator)) << "the simulator outlived the test process";
    ::close(simulator);
    EXPECT_FALSE(fs::exists(m_dir / "COM7")) << "the simulator did not let its line go";
}

TEST_F(UnitSimTest, PeerOnALineEndsWithAKilledSimulator) {
    const int peer = ChildOfKilledParent([] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return pid_t{-1};
        std::string error;
        return unitsim::SpawnOnLine(ends[1], {"sleep", "1000"}, error);
    });
    ASSERT_GE(peer, 0) << "the peer did not start";
    EXPECT_TRUE(ChildEnds(peer)) << "the peer outlived the simulator";
    ::close(peer);
}

}  // namespace
}  // namespace unitsim_test

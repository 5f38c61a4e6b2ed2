// The remote-base modem thread against the simulated modem: its set-up
// transcript for GSM and fixed-rate modems, and that it never dials.
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/modem/RemoteToBaseThread.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"

namespace drevant_test {
namespace {

using drevant::CModemThread;
using drevant::CRemoteToBaseThread;
using drevant::test::Eventually;

// Sets up the engine services and the log store for each test and undoes it in an order that ends
// the modem thread before anything it may still be using.
class RemoteToBaseThreadTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_scoped.emplace(m_services);
        // The scale is set through the class, not on one thread, so it outlasts the test. TearDown
        // puts back 1.0, or later tests in the same process would run with shortened waits.
        CModemThread::SetWaitScale(0.05);
    }
    void TearDown() override
    {
        // After a failed ASSERT the thread is still there, so it must go before the services and
        // the simulator do.
        m_thread.reset();
        m_scoped.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    drevant::EngineServices m_services;
    std::optional<drevant::ScopedEngineServices> m_scoped;
    std::unique_ptr<CRemoteToBaseThread> m_thread;
};

struct SetUpCase {
    const char* name;
    const char* model;
    std::vector<std::string> tail;     // after the common commands, in order
    std::vector<std::string> refused;  // never sent
};

TEST_F(RemoteToBaseThreadTest, SetUpFollowsTheModemKindAndThenIdles)
{
    const std::vector<std::string> common = {"ATQ0", "ATE0", "AT+CREG?", "AT+CSQ", "AT+CR=0", "AT+CRC=0", "AT+GMM"};
    const SetUpCase cases[] = {
        {"GSM modem", "SIMULATED GSM MODEM", {"AT+CBST=7,0,1", "AT+ICF=3,4", "AT+IFC=2,2"}, {"AT+IPR=9600"}},
        {"fixed-rate modem",
         "SIMULATED ANALOGUE",
         {"AT+IPR=9600", "AT+WRATE=2400,9600", "AT+ICF=3,3", "AT+IFC=2,2"},
         {"AT+CBST=7,0,1"}},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For the GSM case this gives 7 + 3 = 10 expected commands and two forbidden ones,
        // AT+IPR=9600 and ATD.
        std::string script = kLine + std::string("modem model ") + c.model + "\n";
        for (const auto& command : common) script += "expect command " + command + "\n";
        for (const auto& command : c.tail) script += "expect command " + command + "\n";
        for (const auto& command : c.refused) script += "expect no-command " + command + "\n";
        script += "expect no-command ATD\n";
        Start(script);
        drevant::CBaseModemInfo info;
        info.port = 7;
        m_thread = std::make_unique<CRemoteToBaseThread>(info, nullptr);
        m_thread->ResumeThread();
        // The thread reports this state once its set-up is done, so the transcript is complete
        // before the thread is stopped.
        ASSERT_TRUE(Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); },
                               std::chrono::milliseconds(20000)));
        m_thread->TerminateThread();
        m_thread.reset();
        // The commands are judged here: nothing else in the test looks at them.
        EXPECT_EQ(StopSim(), 0);
    }
}

}  // namespace
}  // namespace drevant_test

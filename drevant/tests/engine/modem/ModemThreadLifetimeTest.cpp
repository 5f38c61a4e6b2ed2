// How a modem thread ends: by itself when its modem never answers, or when
// its owner destroys it, idle, after a modem reset or in the middle of a
// call. Every way ends the thread and leaves nothing running.
#include "drevant/tests/engine/modem/ModemSimFixture.h"

namespace drevant_test {
namespace {

class ModemThreadLifetimeTest : public ModemSimFixture {};

struct SelfEndCase {
    const char* name;
    const char* script;
    int reason;  // the state number the ended thread reports
};

TEST_F(ModemThreadLifetimeTest, ThreadEndsByItselfWhenItsModemDoesNotAnswer)
{
    const SelfEndCase cases[] = {
        {"silent modem", "silent\n", CModemThread::kShutDownByUser},
        {"bearer command unanswered", "answer AT+CBST=7,0,1\n", CModemThread::kShutDownBySelf},
    };
    for (const SelfEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartThread(c.script);
        ASSERT_TRUE(m_thread->WaitForThreadToEnd(std::chrono::milliseconds(30000)) == drevant::kWaitObject0);
        EXPECT_EQ(m_thread->GetStateNumber(), c.reason);
        EXPECT_FALSE(m_thread->IsModemWaitingForCallRequest());
        m_thread.reset();  // the owner destroys the ended thread
        StopSim();
    }
}

TEST_F(ModemThreadLifetimeTest, OwnerDestroysTheThreadAtAnyMomentOfItsStart)
{
    // Destroyed while it opens its port, starts its machine or initialises
    // the modem: the thread stops before any part of the object goes.
    for (int i = 0; i < 10; ++i) {
        StartThread("silent\n");
        std::this_thread::sleep_for(std::chrono::microseconds(200 * i));
        m_thread.reset();
        StopSim();
    }
}

TEST_F(ModemThreadLifetimeTest, OwnerDestroysTheThreadAfterAModemReset)
{
    // Echo left on: the idle check resets the modem; the thread then idles
    // until its owner replaces it.
    StartThread("answer ATE0 OK\n");
    ASSERT_TRUE(Eventually([&] { return ApplicationLog().find("resetting because echo is on") != std::string::npos; },
                           std::chrono::milliseconds(20000)));
    EXPECT_EQ(m_thread->GetStateNumber(), CModemThread::eWaitForCallRequest);
    m_thread.reset();
    EXPECT_EQ(StopSim(), 0);
}

}  // namespace
}  // namespace drevant_test

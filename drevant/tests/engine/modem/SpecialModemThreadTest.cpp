// The special-mode modem thread against the simulated modem and unit: each
// mode sends its action (with the user's answers where the action needs
// them), moves to the state that reads the unit's answer, and ends the call
// by what the unit answered.
#include "drevant/engine/modem/SpecialModemThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"

#include <algorithm>

namespace drevant_test {
namespace {

using drevant::CModemThread;
using drevant::CSpecialModemThread;
using drevant::test::Eventually;

constexpr const char* kSpecialUnitNumber = "01234567890";
constexpr const char* kSpecialUnitId = "VAN1";
constexpr int kCallOk = 13;
constexpr int kHeaderNotReceived = 5;

// A back end that knows nothing but the user's answers to the special
// actions' questions, and keeps the captions it was asked with.
class DialogBackEnd final : public NullModemBackEnd {
public:
    int fuelMeterType = 15;
    drevant::RegistrationAnswer registration;
    std::vector<std::string> captions;

    int AskFuelFlowMeterType() override { return fuelMeterType; }
    drevant::RegistrationAnswer AskRegistration(const std::string& caption) override
    {
        captions.push_back(caption);
        return registration;
    }
};

class SpecialModemThreadTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_services.window = &m_window.dispatcher;
        m_scoped.emplace(m_services);
        CModemThread::SetWaitScale(kWaitScale);
        CModemThread::SetMaxNumOfImmediateRedials(0);
    }
    void TearDown() override
    {
        StopThread();
        m_scoped.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
        CModemThread::SetMaxNumOfImmediateRedials(2);
    }

    // Starts the simulator with a unit that answers special actions as
    // `answer` says, and a thread in `mode` that calls it once.
    void Call(unsigned mode, const std::string& answer, const std::string& expectations = {})
    {
        Start(kLine + std::string("unit ") + kSpecialUnitNumber + " special=" + answer + "\n" + expectations);
        drevant::CBaseModemInfo info;
        info.port = 7;
        m_thread = std::make_unique<CSpecialModemThread>(
            info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, nullptr}, &m_backEnd, nullptr,
            true, mode);
        m_thread->ResumeThread();
        ASSERT_TRUE(Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); },
                               std::chrono::milliseconds(20000)));
        auto* request = new CCallRequest(kSpecialUnitId, kSpecialUnitNumber, CVehicle::eNoDataComms, 7, "CODE");
        ASSERT_TRUE(m_requests.Queue(request));
    }
    std::unique_ptr<CCallNotification> Notification()
    {
        std::unique_ptr<CCallNotification> notification;
        Eventually([&] { return (notification = m_notifications.DeQueue()) != nullptr; },
                   std::chrono::milliseconds(60000));
        return notification;
    }
    void StopThread()
    {
        if (!m_thread) return;
        m_thread->TerminateThread();
        m_thread.reset();
    }
    // The state the machine entered after it last sent an action.
    int StateAfterAction()
    {
        std::vector<int> states;
        for (const auto& message : m_window.Messages())
            if (message.id == drevant::kMsgModemState) states.push_back(static_cast<int>(message.lParam & 0xFFFF));
        const auto sent = std::find(states.rbegin(), states.rend(), CModemThread::eSendUploadInit);
        return sent == states.rbegin() || sent == states.rend() ? -1 : *std::prev(sent);
    }
    bool Diagnosed(const std::string& part)
    {
        const auto lines = Diagnostics();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& line) { return line.first.find(part) != std::string::npos; });
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    drevant::test::WindowRecorder m_window;
    drevant::EngineServices m_services;
    std::optional<drevant::ScopedEngineServices> m_scoped;
    drevant::TPriorityQueue<CCallRequest> m_requests{drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications{300, 100};
    drevant::RealTimeQueue m_realTime{100, 10000};
    DialogBackEnd m_backEnd;
    std::unique_ptr<CModemThread> m_thread;
};

// ---- the identifiers ----

TEST(SpecialModemIdentifiers, AreMatchedExactlyAndInModeOrder)
{
    struct Case {
        const char* id;
        unsigned mode;
    };
    const Case cases[] = {
        {"___RestoreOrbel", 0},     {"___IgnitionReset", 1},   {"___FactoryReset", 2},
        {"___MaintenanceReset", 3}, {"___SpotLocation", 4},    {"___FuelMeterSetup", 5},
        {"___SetTrovexParams", 6},  {"___GetTrovexParams", 7}, {"___spotlocation", 999},
        {"___SpotLocation ", 999},  {"", 999},                 {"VAN1", 999},
    };
    for (const Case& c : cases) EXPECT_EQ(CSpecialModemThread::LookupEnumForSpecialVehicleId(c.id), c.mode) << c.id;

    std::vector<std::string> special = {"left over"};
    CSpecialModemThread::GetSpecialVehicleNames({"VAN1", "___GetTrovexParams", "___factoryreset", "___IgnitionReset"},
                                                special);
    EXPECT_EQ(special, (std::vector<std::string>{"___GetTrovexParams", "___IgnitionReset"}));
}

// ---- the actions ----

struct ActionCase {
    unsigned mode;
    const char* sent;  // action, parameter and text as the unit received them
    int stateAfter;
};

TEST_F(SpecialModemThreadTest, EachModeSendsItsActionAndReadsTheAnswerItAsksFor)
{
    m_backEnd.fuelMeterType = 3;
    m_backEnd.registration = {1, "AB12 CDE"};
    const ActionCase cases[] = {
        {0, "10000 0 #", CModemThread::eReceiveDownloadHdr},
        {1, "10000 0 #", CModemThread::eReceiveDownloadHdr},
        {2, "20000 0 #", CModemThread::eReceiveDownloadHdr},
        {3, "30000 0 #", CModemThread::eReceiveDownloadHdr},
        {4, "40000 0 #", CModemThread::eReceiveDownloadMsg},
        {5, "50000 3 #", CModemThread::eReceiveDownloadHdr},
        {6, "51000 1 AB12 CDE", CModemThread::eReceiveDownloadHdr},
        {7, "52000 0 #", CModemThread::eReceiveCallBackInit},
        {CSpecialModemThread::eNotSpecial, "10000 0 #", CModemThread::eReceiveDownloadHdr},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Call(c.mode, "full", "expect special " + std::string(c.sent) + "\n");
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), kCallOk);
        EXPECT_EQ(StateAfterAction(), c.stateAfter);
        // Nothing of a special call reaches the unit's log; only the spot fix
        // goes to the real-time handling, as the unit's position now.
        auto realTime = m_realTime.DeQueue();
        if (c.mode == CSpecialModemThread::eSpotLocation) {
            ASSERT_NE(realTime, nullptr);
            EXPECT_EQ(realTime->PeekMessage()->GetThisMessageType(), 420);
            EXPECT_EQ(realTime->GetOriginator(), kSpecialUnitId);
        } else {
            EXPECT_EQ(realTime, nullptr);
        }
        if (c.mode == CSpecialModemThread::eGetTrovexParams) {
            EXPECT_TRUE(Diagnosed("Reg=SIM 123"));
            EXPECT_TRUE(Diagnosed("IMEI=350000000000001"));
        }
        StopThread();
        EXPECT_EQ(StopSim(), 0);
        ClearDiagnostics();
    }
    EXPECT_EQ(m_backEnd.captions, std::vector<std::string>{"VAN1 (01234567890)"});
}

TEST_F(SpecialModemThreadTest, CancelledDialogsSendTheirCancelValues)
{
    // Fuel meter: 15; registration: flag 255 and no text.
    const std::pair<unsigned, const char*> cases[] = {{5, "50000 15 #"}, {6, "51000 255"}};
    for (const auto& [mode, sent] : cases) {
        SCOPED_TRACE(mode);
        Call(mode, "full", "expect special " + std::string(sent) + "\n");
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), kCallOk);
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

TEST_F(SpecialModemThreadTest, UnitThatDoesNotAnswerAsAskedEndsWithHeaderNotReceived)
{
    struct Case {
        unsigned mode;
        const char* answer;
    };
    // A spot location or parameter read answered by the acknowledgement
    // alone, and an action not answered at all.
    const Case cases[] = {{4, "ack-only"}, {7, "ack-only"}, {1, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Call(c.mode, c.answer);
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), kHeaderNotReceived);
        EXPECT_EQ(m_realTime.DeQueue(), nullptr);
        // The call is still hung up normally, and the thread takes the next.
        EXPECT_TRUE(Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); },
                               std::chrono::milliseconds(20000)));
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

}  // namespace
}  // namespace drevant_test

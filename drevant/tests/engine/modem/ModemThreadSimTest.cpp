// The modem thread against the simulated modem and units: initialisation
// transcripts command by command, idle checks, dialling with redials, and
// whole data-call sessions whose records must reach the unit's weekly files.
#include "comms/messages/CallControlRecords.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/BaseGSMThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/tests/engine/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"

#include <fstream>
#include <sstream>

namespace drevant_test {
namespace {

using drevant::CBaseGSMThread;
using drevant::CModemThread;
using drevant::test::Eventually;

constexpr double kWaitScale = 0.05;
constexpr const char* kUnitNumber = "01234567890";
constexpr const char* kUnitId = "VAN1";
// A quick line: no pacing, a short escape guard, the modem registered.
constexpr const char* kLine = "pace off\nescape-guard 10\n";

// A back end that knows one unit and the uploads a test gives it.
class FakeBackEnd final : public NullModemBackEnd {
public:
    std::optional<drevant::UploadBatch> geofences;
    std::vector<std::string> boundNumbers;

    std::optional<drevant::UploadBatch> GetGeofenceUpload(const std::string&) override
    {
        if (!geofences) return std::nullopt;
        drevant::UploadBatch copy{geofences->lastUpdated, {}};
        for (const auto& item : geofences->items) copy.items.push_back(item->Clone());
        return copy;
    }
    void BindIncomingCall(const std::string& number, CCallNotification& notification) override
    {
        boundNumbers.push_back(number);
        notification.SetRequest(std::make_unique<CCallRequest>(kUnitId, kUnitNumber, CVehicle::eNoDataComms, 7));
    }
    std::string LookupVehicleFromDataNumber(const std::string&) override { return kUnitId; }
};

class ModemThreadSimTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_services.settings.callBackDownloadAll = true;
        m_scoped.emplace(m_services);
        CModemThread::SetWaitScale(kWaitScale);
        CModemThread::SetMaxNumOfImmediateRedials(3);
        CModemThread::SetNumFailedCallSessionsBeforeReset(5);
        CModemThread::SetNumFailedConnectSessionsBeforeReset(8);
    }
    void TearDown() override
    {
        StopThread();
        m_scoped.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    // Starts the simulator and a GSM modem thread on it.
    void StartThread(const std::string& script)
    {
        Start(kLine + script);
        drevant::CBaseModemInfo info;
        info.port = 7;
        m_thread = std::make_unique<CBaseGSMThread>(
            info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, nullptr}, &m_backEnd, nullptr,
            true);
        m_thread->ResumeThread();
    }
    bool WaitIdle()
    {
        return Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); }, std::chrono::milliseconds(20000));
    }
    void StopThread()
    {
        if (!m_thread) return;
        m_thread->TerminateThread();
        m_thread.reset();
    }
    void Request(const std::string& number)
    {
        auto* request = new CCallRequest(kUnitId, number, CVehicle::eNoDataComms, 7, "CODE", CVehicle::ePrimary,
                                         false, m_backEnd.geofences.has_value());
        ASSERT_TRUE(m_requests.Queue(request));
    }
    std::unique_ptr<CCallNotification> Notification(int seconds = 60)
    {
        std::unique_ptr<CCallNotification> notification;
        Eventually([&] { return (notification = m_notifications.DeQueue()) != nullptr; },
                   std::chrono::milliseconds(seconds * 1000));
        return notification;
    }
    std::string Root() const { return m_store->Root(); }
    bool Diagnosed(const std::string& part)
    {
        for (const auto& [text, level] : Diagnostics())
            if (text.find(part) != std::string::npos) return true;
        return false;
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    drevant::EngineServices m_services;
    std::optional<drevant::ScopedEngineServices> m_scoped;
    drevant::TPriorityQueue<CCallRequest> m_requests{drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications{300, 100};
    drevant::RealTimeQueue m_realTime{100, 10000};
    FakeBackEnd m_backEnd;
    std::unique_ptr<CModemThread> m_thread;
};

std::string Expect(const std::vector<std::string>& commands)
{
    std::string lines;
    for (const auto& command : commands) lines += "expect command " + command + "\n";
    return lines;
}

// ---- initialisation ----

struct InitCase {
    const char* name;
    std::string script;
    std::vector<std::string> commands;  // in order
    bool landLine;
};

TEST_F(ModemThreadSimTest, InitialisationTranscriptsMatchEachModemKind)
{
    const std::vector<std::string> gsmTail = {"ATE0",     "AT+CBST=7,0,1", "AT+CREG?",   "AT+CSQ",    "AT+CR=0",
                                              "AT+CRC=0", "AT+ICF=3,4",    "AT+IFC=2,2", "AT+CLIP=1", "AT+COPS?"};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), gsmTail.begin(), gsmTail.end());
        return head;
    };
    const InitCase cases[] = {
        {"plain GSM", "", with({"ATH", "AT+CGMM", "ATI"}), false},
        {"TC35 power cycled", "modem model SIEMENS TC35\n", with({"ATH", "AT+CGMM", "ATI", "AT^SMSO", "AT"}), false},
        {"M20 reset", "modem model M20 TERMINAL\n", with({"ATH", "AT+CGMM", "ATI", "AT^SRESET"}), false},
        {"echoing modem", "echo on\n", with({"ATH", "AT+CGMM", "ATI"}), false},
        {"land line", "answer AT+CBST=7,0,1 ERROR\nexpect no-command AT+CLIP=1\n",
         {"ATH", "AT+CGMM", "ATI", "ATE0", "AT+CBST=7,0,1", "ATS37=9", "AT&K3", "AT%C0", "AT+COPS?"}, true},
        {"never registered", "answer AT+COPS? +COPS: 0\n", with({"ATH", "AT+CGMM", "ATI"}), false},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartThread(c.script + Expect(c.commands));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(m_thread->IsModemConnectedToLandLine(), c.landLine ? 1 : 0);
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

// ---- idle ----

TEST_F(ModemThreadSimTest, EchoingModemIsResetBeforeItTakesACall)
{
    // ATE0 answered but echo left on: the idle check hears its own "AT".
    StartThread("answer ATE0 OK\nexpect no-command ATD" + std::string(kUnitNumber) + "\n");
    Request(kUnitNumber);
    // The reset leaves the thread idle, taking no further work, until the
    // modem collection replaces it.
    ASSERT_TRUE(Eventually(
        [&] {
            std::ifstream log(Root() + "Application.log");
            std::stringstream text;
            text << log.rdbuf();
            return text.str().find("resetting because echo is on") != std::string::npos;
        },
        std::chrono::milliseconds(20000)));
    EXPECT_EQ(m_requests.GetCount(), 1u);
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

// ---- dialling ----

struct DialCase {
    const char* outcome;
    int completion;
    int dials;
};

TEST_F(ModemThreadSimTest, FailedDialsAreRedialledThenCompleted)
{
    const DialCase cases[] = {
        {"busy", 28, 4}, {"no-carrier", 2, 4}, {"no-dialtone", 54, 4}, {"no-answer", 3, 4},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.outcome);
        std::string script = "unit " + std::string(kUnitNumber) + " dial=" + c.outcome + "\n";
        for (int i = 0; i < c.dials; ++i) script += "expect command ATD" + std::string(kUnitNumber) + "\n";
        StartThread(script);
        ASSERT_TRUE(WaitIdle());
        Request(kUnitNumber);
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        EXPECT_TRUE(Diagnosed("Connect Failure Redial Attempt 3/3"));
        StopThread();
        EXPECT_EQ(StopSim(), 0);
        ClearDiagnostics();
    }
}

TEST_F(ModemThreadSimTest, UnansweredDialEndsWithRemoteNotResponding)
{
    CModemThread::SetMaxNumOfImmediateRedials(0);
    StartThread("unit " + std::string(kUnitNumber) + " dial=silent\n");
    ASSERT_TRUE(WaitIdle());
    Request(kUnitNumber);
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 1);
}

TEST_F(ModemThreadSimTest, ShortNumbersAreCompletedWithoutDialling)
{
    StartThread("expect no-command ATD1234567\n");
    ASSERT_TRUE(WaitIdle());
    Request("1234567");
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 10);
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

// ---- the session ----

TEST_F(ModemThreadSimTest, OutgoingCallDownloadsTheWholeLogWithAcknowledgements)
{
    StartThread("unit " + std::string(kUnitNumber) + " session=25 ack-every=10\nexpect frame-type 9\nexpect frame-type 20\n");
    ASSERT_TRUE(WaitIdle());
    Request(kUnitNumber);
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 13);
    EXPECT_EQ(notification->GetReceivedGoodMsgCount(), 25);
    // The access code never reaches the diagnostics view.
    EXPECT_TRUE(Diagnosed("#****#"));
    EXPECT_FALSE(Diagnosed("#CODE#"));
    StopThread();
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemThreadSimTest, DroppedCallLeavesTheRestForTheNextCall)
{
    StartThread("unit " + std::string(kUnitNumber) + " session=25 ack-every=10 drop-after=15\n");
    ASSERT_TRUE(WaitIdle());
    Request(kUnitNumber);
    auto first = Notification();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCompletionState(), 8);
    // The unit kept what was not acknowledged; the next call brings it all.
    Request(kUnitNumber);
    auto second = Notification();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCompletionState(), 13);
    EXPECT_EQ(second->GetReceivedGoodMsgCount(), 15);  // from the first record not acknowledged
}

TEST_F(ModemThreadSimTest, UnitAcceptingFewerGeofencesMarksTheNotification)
{
    m_backEnd.geofences.emplace();
    m_backEnd.geofences->lastUpdated = COleDateTime(2024, 1, 1, 0, 0, 0);
    for (int i = 0; i < 7; ++i) m_backEnd.geofences->items.push_back(MakeMessage<CGsmUploadIntegerState>());
    // Geofences and the time-stamp protocol.
    StartThread("unit " + std::string(kUnitNumber) + " session=3 caps=6 accept-geofences=5\n");
    ASSERT_TRUE(WaitIdle());
    Request(kUnitNumber);
    auto notification = Notification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->GetCompletionState(), 13);
    EXPECT_TRUE(notification->GetIsIncompleteGeofenceUpload());
}

}  // namespace
}  // namespace drevant_test

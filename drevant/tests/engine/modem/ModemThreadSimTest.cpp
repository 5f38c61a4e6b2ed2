// The modem thread against the simulated modem and units: initialisation
// transcripts command by command, idle checks, dialling with redials, and
// whole data-call sessions whose records must reach the unit's weekly files.
#include "comms/messages/CallControlRecords.h"
#include "drevant/tests/engine/modem/ModemSimFixture.h"

#include <atomic>
#include <set>
#include <thread>
#include <sstream>

namespace drevant_test {
namespace {

class ModemThreadSimTest : public ModemSimFixture {};

// Every line of the application log holding the text is at the
// information level, and there is at least one.
void ExpectLoggedAsInformation(const std::string& log, const std::string& text)
{
    std::istringstream lines(log);
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(text) == std::string::npos) continue;
        ++found;
        EXPECT_NE(line.find("\tINFO\t"), std::string::npos) << line;
    }
    EXPECT_GT(found, 0) << text;
}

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
    // A routine step, not a fault: logged as information.
    std::istringstream log(ApplicationLog());
    int lines = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.find("CBaseGSMThread::InitialiseModem() Initialising") == std::string::npos) continue;
        ++lines;
        EXPECT_NE(line.find("\tINFO\t"), std::string::npos) << line;
    }
    EXPECT_GT(lines, 0);
}

// ---- idle ----

TEST_F(ModemThreadSimTest, EchoingModemIsResetBeforeItTakesACall)
{
    // ATE0 answered but echo left on: the idle check hears its own "AT".
    StartThread("answer ATE0 OK\nexpect no-command ATD" + std::string(kUnitNumber) + "\n");
    Request(kUnitNumber);
    // The reset leaves the thread idle, taking no further work, until the
    // modem collection replaces it.
    ASSERT_TRUE(Eventually([&] { return ApplicationLog().find("resetting because echo is on") != std::string::npos; },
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

// The windows read the request's number and unit from their own thread
// while the modem thread takes requests and hangs up: they get copies, never
// the request the hang-up drops (the thread sanitizer build checks it).
TEST_F(ModemThreadSimTest, CallRequestIsReadSafelyWhileTheThreadHangsUp)
{
    CModemThread::SetMaxNumOfImmediateRedials(0);
    StartThread("unit " + std::string(kUnitNumber) + " dial=busy\n");
    ASSERT_TRUE(WaitIdle());
    std::atomic<bool> stop{false};
    std::set<std::string> units;
    std::set<std::string> numbers;
    std::thread window([&] {
        while (!stop) {
            units.insert(m_thread->GetCallRequestVehicle());
            numbers.insert(m_thread->GetCallRequestTarget());
        }
    });
    for (int call = 0; call < 3; ++call) {
        Request(kUnitNumber);
        EXPECT_NE(Notification(), nullptr);
    }
    stop = true;
    window.join();
    const std::string none = "ERROR - bad Call Request object";
    for (const std::string& unit : units) EXPECT_TRUE(unit == none || unit == kUnitId) << unit;
    for (const std::string& number : numbers) EXPECT_TRUE(number == none || number == kUnitNumber) << number;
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
    EXPECT_TRUE(WeeklyFilesHoldEachFixOnce(25));
    // The access code never reaches the diagnostics view.
    EXPECT_TRUE(Diagnosed("#****#"));
    EXPECT_FALSE(Diagnosed("#CODE#"));
    EXPECT_EQ(ApplicationLog().find("CODE"), std::string::npos);
    // Handing the call's last fix on is routine, not a fault.
    ExpectLoggedAsInformation(ApplicationLog(), "Sending last fix to RTReactionThread");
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
    // Records 10 to 14 came in both calls; the weekly files hold them once.
    EXPECT_TRUE(WeeklyFilesHoldEachFixOnce(25));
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

// ---- units served by SMS ----

TEST_F(ModemThreadSimTest, UnitsServedBySmsAreAskedBySmsAndNeverDialled)
{
    struct Case {
        const char* name;
        CVehicle::E_DataCommsMethod method;
        const char* script;
        drevant::ERequestSms kind;
        int completion;
    };
    const Case cases[] = {
        {"Benefon location", CVehicle::eBenefonPhone, "", drevant::ERequestSms::BenefonLocation, 29},
        {"Benefon send failed", CVehicle::eBenefonPhone, "send-failures 1\n", drevant::ERequestSms::BenefonLocation, 30},
        {"TrackBox download", CVehicle::eTrackBox, "", drevant::ERequestSms::TrackBoxDownload, 57},
        {"TrackBox send failed", CVehicle::eTrackBox, "send-failures 1\n", drevant::ERequestSms::TrackBoxDownload, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_backEnd.requestSms.clear();
        StartThread(std::string(c.script) + "expect no-command ATD" + kUnitNumber + "\n");
        ASSERT_TRUE(WaitIdle());
        Request(kUnitNumber, c.method);
        auto notification = Notification();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->GetCompletionState(), c.completion);
        EXPECT_EQ(m_backEnd.requestSms, std::vector<drevant::ERequestSms>{c.kind});
        StopThread();
        EXPECT_EQ(StopSim(), 0);
    }
}

}  // namespace
}  // namespace drevant_test

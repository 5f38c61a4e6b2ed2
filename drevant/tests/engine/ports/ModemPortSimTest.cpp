// The serial port and the AT command layer against the simulated modem:
// time-outs, partial answers, line modes, every ReadABuffer outcome, the
// SMS store listed and deleted only on the owner's word, and the two-step
// PDU send.
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/ports/ModemPort.h"
#include "drevant/engine/ports/SmsListing.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "platform/dispatch/UserServices.h"

namespace drevant_test {
namespace {

using drevant::CModemPort;
using drevant::CSerialPort;

const std::string kTimedOut = "TIMED-OUT NO RESPONSE";
constexpr const char* kQuiet = "pace off\necho off\n";
// The first wait for an answer the simulator gives: the answer ends it at
// once, so it can be long enough for a simulator on a busy machine. A wait
// that is meant to run out (a silent modem) stays short.
constexpr drevant::DWORD kAnswerMs = 5000;
constexpr drevant::DWORD kSilenceMs = 300;

class ModemPortSimTest : public PortSimTest {
protected:
    // Starts the simulator and opens COM7 at 9600 baud.
    void Open(const std::string& script)
    {
        Start(script);
        m_port = std::make_unique<CModemPort>(kSimPort);
        ASSERT_NE(m_port->InitialiseCommPort(9600), 0);
    }
    void TearDown() override
    {
        m_port.reset();
        PortSimTest::TearDown();
    }
    std::unique_ptr<CModemPort> m_port;
};

TEST_F(ModemPortSimTest, CommandsAndResponses)
{
    struct Case {
        const char* name;
        std::string script;
        std::string command;
        drevant::DWORD firstTimeout;
        std::string answer;
    };
    const Case cases[] = {
        {"silent modem", std::string(kQuiet) + "silent\n", "AT", kSilenceMs, kTimedOut},
        {"partial answer, then silence", std::string(kQuiet) + "partial ATZ OK\n", "ATZ", kAnswerMs, "OK"},
        {"whole raw answer", kQuiet, "AT+CSQ", kAnswerMs, "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
        {"echo kept in raw mode", "pace off\n", "AT", kAnswerMs, "AT\r\r\nOK\r\n"},
        {"error answer", kQuiet, "AT+NONSENSE", kAnswerMs, "\r\nERROR\r\n"},
        {"no wait asked for", std::string(kQuiet) + "expect command AT+CSQ\n", "AT+CSQ", drevant::kNoTimeout,
         kTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.script);
        EXPECT_EQ(m_port->SendModemCommand(c.command, c.firstTimeout, 150, CModemPort::eDiagNever), c.answer);
        // Sent without waiting: its answer shows the simulator read it before the port closes.
        if (c.firstTimeout == drevant::kNoTimeout) {
            EXPECT_NE(m_port->GetResponse(kAnswerMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeRaw), kTimedOut);
        }
        m_port.reset();
        EXPECT_EQ(StopSim(), 0);
    }
}

TEST_F(ModemPortSimTest, GetResponseLineModes)
{
    Open(kQuiet);
    // Sent without waiting; the answer "\r\nOK\r\n" is then read line by line.
    EXPECT_EQ(m_port->SendModemCommand("AT", drevant::kNoTimeout, 0, CModemPort::eDiagNever), kTimedOut);
    EXPECT_EQ(m_port->GetResponse(kAnswerMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeOneLine), "");
    EXPECT_EQ(m_port->GetResponse(kAnswerMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeOneLine), "OK");
    // The last line feed arrived: dropped, but the answer did not time out.
    EXPECT_EQ(m_port->GetResponse(kSilenceMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeOneLine), "");
    EXPECT_EQ(m_port->GetResponse(kSilenceMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeOneLine), kTimedOut);
    m_port->SendModemCommand("AT", drevant::kNoTimeout, 0, CModemPort::eDiagNever);
    EXPECT_EQ(m_port->GetResponse(kAnswerMs, 150, CModemPort::eDiagNever, CModemPort::eLineModeRaw), "\r\nOK\r\n");
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemPortSimTest, DiagnosticsFollowTheDisplayChoice)
{
    struct Case {
        CModemPort::E_DiagDisplay display;
        bool silent;
        std::vector<std::pair<std::string, int>> expected;
    };
    const std::string command = "COM7 ModemCommand:        AT\r";
    const Case cases[] = {
        {CModemPort::eDiagAlways, false, {{command, 3}, {"COM7 ModemResponse:       \r\nOK\r\n", 4}}},
        {CModemPort::eDiagAlways, true, {{command, 3}, {"COM7 ModemResponse:       " + kTimedOut, 4}}},
        {CModemPort::eDiagNever, false, {}},
        {CModemPort::eDiagResponseWhenAny, false, {{command, 3}, {"COM7 ModemResponse:       \r\nOK\r\n", 4}}},
        {CModemPort::eDiagResponseWhenAny, true, {{command, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.display) + (c.silent ? " silent" : ""));
        Open(std::string(kQuiet) + (c.silent ? "silent\n" : ""));
        ClearDiagnostics();
        m_port->SendModemCommand("AT", c.silent ? kSilenceMs : kAnswerMs, 150, c.display);
        EXPECT_EQ(Diagnostics(), c.expected);
        m_port.reset();
    }
}

TEST_F(ModemPortSimTest, ReadABufferOutcomes)
{
    Open(std::string(kQuiet) + "answer ATA xyzOK\nanswer ATB aab\nanswer ATC abcOK\n");
    struct Case {
        const char* name;
        const char* command;  // null: nothing is asked, the line stays silent
        const char* terminator;
        drevant::DWORD capacity;
        CSerialPort::E_ReadBufferInfo outcome;
        std::string bytes;
        drevant::DWORD matched;
        bool result;
    };
    const Case cases[] = {
        {"terminator matched", "ATA", "OK", 20, CSerialPort::eReadTerminatorMatched, "\r\nxyzOK", 2, true},
        // The second 'a' resets the match and is not compared with 'a' again.
        {"mismatch not compared again", "ATB", "ab", 20, CSerialPort::eReadTimedOut, "\r\naab\r\n", 0, false},
        {"full while partly matched", "ATC", "OK", 6, CSerialPort::eReadFullPartlyMatched, "\r\nabcO", 1, false},
        {"full, nothing matched", "ATC", "OK", 3, CSerialPort::eReadFullNotMatched, "\r\na", 0, false},
        {"full, no terminator asked", "ATC", nullptr, 3, CSerialPort::eReadFullNoTerminator, "\r\na", 0, true},
        {"silence", nullptr, "OK", 20, CSerialPort::eReadTimedOut, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command != nullptr) {
            ASSERT_TRUE(m_port->WriteText(std::string(c.command) + "\r"));
        }
        std::vector<drevant::BYTE> buffer(c.capacity + 8, 0xEE);
        drevant::DWORD bytesRead = 99, matched = 99;
        CSerialPort::E_ReadBufferInfo outcome = CSerialPort::eReadNotSet;
        const int length = c.terminator != nullptr ? static_cast<int>(std::string(c.terminator).size()) : 0;
        EXPECT_EQ(m_port->ReadABuffer(c.terminator, length, c.capacity, bytesRead, outcome, matched, buffer.data(),
                                      200, 1000),
                  c.result);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + bytesRead), c.bytes);
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(buffer[c.capacity], 0xEE);  // nothing beyond the capacity
        Pause(100);
        m_port->FlushCommPortRx();
    }
    // Refused arguments.
    drevant::BYTE byte = 0;
    drevant::DWORD bytesRead = 0, matched = 0;
    CSerialPort::E_ReadBufferInfo outcome = CSerialPort::eReadNotSet;
    EXPECT_FALSE(m_port->ReadABuffer("OK", 2, 1, bytesRead, outcome, matched, nullptr, 10, 10));
    EXPECT_FALSE(m_port->ReadABuffer("OK", 0, 1, bytesRead, outcome, matched, &byte, 10, 10));
    EXPECT_FALSE(m_port->ReadABuffer(nullptr, 2, 1, bytesRead, outcome, matched, &byte, 10, 10));
    EXPECT_EQ(outcome, CSerialPort::eReadNotSet);
    EXPECT_EQ(StopSim(), 0);
}

// Deliver PDUs with a service-centre part.
constexpr const char* kPduA = "07914477790001F0040B914477123456F700004210102132400005C8329BFD06";
constexpr const char* kPduB = "07914477790001F0040B914477123456F700004210102132410003C1E211";
constexpr const char* kPduC = "07914477790001F0040B914477123456F700004210102132420002C834";

std::vector<int> Indexes(const std::list<drevant::CReceivedSms>& received)
{
    std::vector<int> indexes;
    for (const auto& sms : received) indexes.push_back(sms.storeIndex);
    return indexes;
}

TEST_F(ModemPortSimTest, ReceivedSmsStayInTheStoreUntilTheOwnerDeletesThem)
{
    Open(std::string(kQuiet) + "sms 1 0 " + kPduA + "\nsms 2 1 " + kPduB + "\nsms 3 0 " + kPduC + "\nsms 4 3 " +
         kPduB +
         "\nexpect kept 1\nexpect deleted 2\nexpect kept 3\nexpect deleted 4\nexpect no-command AT+CMGF=0\n");
    std::list<drevant::CReceivedSms> received;
    ASSERT_TRUE(m_port->CheckForNewSMS(received));
    // Unread (0) and read (1) entries are both received SMS; the stored
    // outgoing entry (3) is deleted at once.
    EXPECT_EQ(Indexes(received), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received.front().sms->GetPDU(), kPduA);
    EXPECT_TRUE(received.front().sms->CanBeUsedSafely());
    EXPECT_EQ(received.back().sms->GetPDU(), kPduC);

    // The owner processed entry 2 only; the others are listed again.
    EXPECT_TRUE(m_port->DeleteSMS(2));
    ASSERT_TRUE(m_port->CheckForNewSMS(received));
    EXPECT_EQ(Indexes(received), (std::vector<int>{1, 3}));
    EXPECT_EQ(received.front().status, drevant::eSmsReceivedRead);
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemPortSimTest, ListingInTextModeSwitchesToPduMode)
{
    Open(std::string(kQuiet) + "cmgf 1\nsms 1 0 " + kPduA + "\nexpect command AT+CMGL=4\nexpect command AT+CMGF=0\n");
    std::list<drevant::CReceivedSms> received;
    EXPECT_FALSE(m_port->CheckForNewSMS(received));
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(m_port->CheckForNewSMS(received));
    EXPECT_EQ(Indexes(received), (std::vector<int>{1}));
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemPortSimTest, EmptyStoreListsNothing)
{
    Open(kQuiet);
    std::list<drevant::CReceivedSms> received;
    EXPECT_FALSE(m_port->CheckForNewSMS(received));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(StopSim(), 0);
}

TEST_F(ModemPortSimTest, SmsIsSentInTwoSteps)
{
    struct Case {
        const char* name;
        std::string extra;
        std::string answer;
    };
    CSmsSubmitPDU probe("07712345678", "Hello unit");
    const std::string pdu = probe.GetEncoded();
    const Case cases[] = {
        {"accepted", "send-reference 41\n", "\r\n+CMGS: 41\r\n\r\nOK\r\n"},
        {"refused", "send-error +CMS ERROR: 500\n", "\r\n+CMS ERROR: 500\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(std::string(kQuiet) + c.extra + "expect sent " + pdu + "\n");
        CSmsSubmitPDU sms("07712345678", "Hello unit");
        EXPECT_EQ(m_port->SendPrepackagedSMS(sms), c.answer);
        EXPECT_TRUE(sms.GetTransactionLocalTimeStamp().GetStatus() == COleDateTime::valid);
        m_port.reset();
        EXPECT_EQ(StopSim(), 0);
    }
}

// A modem unplugged under an open port: every write fails, the receive
// thread fails too, and the user is told once, with the system's reason.
TEST_F(ModemPortSimTest, ADeviceThatGoesAwayIsToldOnce)
{
    platform::RecordingUserServices user;
    platform::SetUserServices(&user);
    Open(kQuiet);
    EXPECT_EQ(StopSim(), 0);  // its line, and the link to it, are gone
    for (int write = 0; write < 20; ++write) EXPECT_FALSE(m_port->WriteText("AT\r"));
    EXPECT_TRUE(m_port->IsDeviceGone());
    const std::vector<std::string> boxes = user.MessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("Serial Port Error (COM7): ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Input/output error"), std::string::npos) << boxes[0];
    m_port.reset();
    platform::SetUserServices(nullptr);
}

}  // namespace
}  // namespace drevant_test

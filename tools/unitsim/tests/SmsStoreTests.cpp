// The simulated modem's SMS store in PDU mode: listing, reading, deleting
// and the two-step send.
#include "tools/unitsim/tests/UnitSimTestSupport.h"

#include <chrono>
#include <thread>

namespace unitsim_test {
namespace {

// Deliver PDUs with a 7-octet service-centre part (8 octets with its length).
constexpr const char* kPduA = "07914477790001F0040B914477123456F700004210102132400005C8329BFD06";
constexpr const char* kPduB = "07914477790001F0040B914477123456F700004210102132410003C1E211";
constexpr const char* kPduC = "07914477790001F0040B914477123456F700004210102132420002C834";

// A listing with no matching entry is a bare OK, without the extra line break that follows listed
// entries, so the polling loop below can tell the two apart.
constexpr const char* kEmptyListing = "\r\nOK\r\n";

// Statuses 0 (unread) and 1 (read) are mixed so that listings by status have something to
// separate. `extra` follows a finished line and must end its own lines.
std::string StoreScript(const std::string& extra = "") {
    return std::string("pace off\necho off\n") + "sms 1 0 " + kPduA + "\nsms 2 1 " + kPduB + "\nsms 3 0 " + kPduC +
           "\n" + extra;
}

// The last number counts octets without the 8 of the service-centre part: kPduA has 64 hex digits,
// so 64 / 2 - 8 = 24. The closing line break is left out, as callers add it once after the last
// entry.
std::string Listed(int index, int status, const std::string& pdu) {
    return "\r\n+CMGL: " + std::to_string(index) + "," + std::to_string(status) + ",," +
           std::to_string(pdu.size() / 2 - 8) + "\r\n" + pdu;
}

TEST_F(UnitSimTest, ListsReadsAndDeletesTheStore) {
    Start(StoreScript("expect deleted 2\nexpect kept 1\nexpect kept 3\n"));
    EXPECT_EQ(Command("AT+CMGL=4"), Listed(1, 0, kPduA) + Listed(2, 1, kPduB) + Listed(3, 0, kPduC) + "\r\n\r\nOK\r\n");
    // Listed unread entries are read now.
    EXPECT_EQ(Command("AT+CMGL=0"), "\r\nOK\r\n");
    // Entry 3 was loaded with status 0 and shows 1 here because the full listing above already
    // marked it read.
    EXPECT_EQ(Command("AT+CMGR=3"), "\r\n+CMGR: 1,," + std::to_string(std::string(kPduC).size() / 2 - 8) + "\r\n" +
                                        kPduC + "\r\n\r\nOK\r\n");
    EXPECT_EQ(Command("AT+CMGR=9"), "\r\n+CMS ERROR: 321\r\n");
    EXPECT_EQ(Command("AT+CMGD=2"), "\r\nOK\r\n");
    EXPECT_EQ(Command("AT+CMGL=1"), Listed(1, 1, kPduA) + Listed(3, 1, kPduC) + "\r\n\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, ListingFailsInTextModeUntilPduModeIsSet) {
    Start(StoreScript("cmgf 1\nexpect command AT+CMGL=4\nexpect command AT+CMGF=0\nexpect kept 1\n"));
    EXPECT_EQ(Command("AT+CMGL=4"), "\r\nERROR\r\n");
    EXPECT_EQ(Command("AT+CMGF=0"), "\r\nOK\r\n");
    // Status 2 matches none of the three entries, so success is a bare OK. It also leaves entry 1
    // in place for the "kept" expectation.
    EXPECT_EQ(Command("AT+CMGL=2"), "\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, UnmetStoreExpectationsAreReported) {
    // Both expectations are the reverse of what the test does: it deletes 3 and leaves 1. Each
    // gives a line of output, in script order, and the exit status becomes 1.
    Start(StoreScript("expect deleted 1\nexpect kept 3\n"));
    Command("AT+CMGD=3");
    EXPECT_EQ(Stop(), 1);
    EXPECT_EQ(m_sim->Output(), "differs: SMS 1 was not deleted\ndiffers: SMS 3 was deleted\n");
}

// A submit PDU with no service-centre part: 16 octets after the "00".
constexpr const char* kSubmit = "0011000B914477123456F70000AA03C8F40F";

TEST_F(UnitSimTest, SendsAnSmsInTwoSteps) {
    Start(std::string("pace off\necho off\nsend-reference 41\nexpect sent ") + kSubmit + "\n");
    // The length leaves out the leading "00": kSubmit has 36 hex digits, 18 octets, so 17 are
    // announced.
    EXPECT_EQ(Command("AT+CMGS=17"), "\r\n> ");
    Send(std::string(kSubmit) + "\x1A\r");
    EXPECT_EQ(ReadQuiet(), "\r\n+CMGS: 41\r\n\r\nOK\r\n");
    // ESC abandons a message.
    EXPECT_EQ(Command("AT+CMGS=17"), "\r\n> ");
    // The PDU is cut short on purpose: ESC must end the prompt with a plain OK and no reference,
    // whatever was typed before it.
    Send("0011\x1B");
    EXPECT_EQ(ReadQuiet(), "\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, SmsSendingFaults) {
    struct Case {
        const char* name;
        const char* script;
        const char* length;
        const char* answer;
        int status;
    };
    // Both cases send the same 17-octet PDU. A scripted error is planned behaviour and leaves exit
    // status 0, while announcing 16 octets counts as a difference and gives 1.
    const Case cases[] = {
        {"scripted error", "send-error +CMS ERROR: 500\n", "17", "\r\n+CMS ERROR: 500\r\n", 0},
        {"length differs from the PDU", "", "16", "\r\n+CMS ERROR: 304\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string("pace off\necho off\n") + c.script);
        EXPECT_EQ(Command(std::string("AT+CMGS=") + c.length), "\r\n> ");
        Send(std::string(kSubmit) + "\x1A\r");
        EXPECT_EQ(ReadQuiet(), c.answer);
        EXPECT_EQ(Stop(), c.status);
    }
}

TEST_F(UnitSimTest, OnlyTheFirstScriptedSubmissionsFail) {
    // With no send-reference in the script, the first accepted message is numbered 1; the refused
    // one before it uses up no number.
    Start("pace off\necho off\nsend-failures 1\n");
    const std::string answers[] = {"\r\n+CMS ERROR: 500\r\n", "\r\n+CMGS: 1\r\n\r\nOK\r\n"};
    for (const std::string& answer : answers) {
        EXPECT_EQ(Command("AT+CMGS=17"), "\r\n> ");
        Send(std::string(kSubmit) + "\x1A\r");
        EXPECT_EQ(ReadQuiet(), answer);
    }
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, IncomingSmsJoinTheStoreWhenDue) {
    Start(std::string("pace off\necho off\nincoming 0 4 ") + kPduA + "\nincoming 60000 5 " + kPduB + "\n");
    // Listed as soon as the simulator has seen it due; the later one never is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string listed;
    // The listing that ends the loop is kept and compared, since asking again would show entry 4
    // with status 1. Each Command already waits for 300 ms of quiet, so the deadline rather than
    // the short sleep bounds the polling.
    while ((listed = Command("AT+CMGL=4")) == kEmptyListing && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(listed, Listed(4, 0, kPduA) + "\r\n\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace unitsim_test

// The simulated modem as the office sees it: command answers, echo, silence,
// partial answers, pacing, and the exit status that tells what differed.
#include <chrono>
#include <fstream>

#include "tools/unitsim/tests/UnitSimTestSupport.h"

namespace unitsim_test {
namespace {

// The newline that opens the raw string is a blank line to the script reader. In the answer line
// '|' separates the lines to send. The open quote in the partial answer is sent as it stands.
constexpr const char* kModemScript = R"(
pace off
modem manufacturer ACME
modem model GM-42
modem revision R7.1
modem serial 350000000000017
answer AT+CPIN? +CPIN: READY|OK
partial AT+COPS? +COPS: 0,0,"NET
)";

// The rows run in order on one modem, because ATE0 changes what the rows after it see. With echo
// on, the command and its CR come back first, as typed, followed by the framed answer: "AT\r" and
// then "\r\nOK\r\n". ATE0 itself is still echoed.
TEST_F(UnitSimTest, AnswersCommandsAsTheScriptedModem) {
    Start(kModemScript);
    struct Case {
        const char* command;
        const char* answer;
    };
    const Case cases[] = {
        {"AT", "AT\r\r\nOK\r\n"},
        {"at+cgmi", "at+cgmi\r\r\nACME\r\n\r\nOK\r\n"},
        {"ATI", "ATI\r\r\nGM-42\r\n\r\nOK\r\n"},
        {"AT+CGMM", "AT+CGMM\r\r\nGM-42\r\n\r\nOK\r\n"},
        {"AT+CGMR", "AT+CGMR\r\r\nR7.1\r\n\r\nOK\r\n"},
        {"AT+CGSN", "AT+CGSN\r\r\n350000000000017\r\n\r\nOK\r\n"},
        {"AT+CPIN?", "AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n"},
        {"AT+NOSUCH", "AT+NOSUCH\r\r\nERROR\r\n"},
        {"HELLO", "HELLO\r\r\nERROR\r\n"},
        {"ATE0", "ATE0\r\r\nOK\r\n"},
        {"AT", "\r\nOK\r\n"},  // echo now off
        {"AT+CSQ", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Command(c.command), c.answer) << c.command;

    // A partial answer comes bare, then the modem stays silent.
    EXPECT_EQ(Command("AT+COPS?"), "+COPS: 0,0,\"NET");
    // The silence after a partial answer is lasting: even a plain AT gets nothing.
    EXPECT_EQ(Command("AT"), "");
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(m_sim->Output(), "");
}

// The office finds the simulator by port name, so COM7 in the store must hold the path of the
// link. Stopping the simulator removes the link.
TEST_F(UnitSimTest, MapsThePortToItsLinkInTheMachineStore) {
    Start("pace off\n");
    EXPECT_EQ(platform::RegistryStore::Instance().GetString(platform::Hive::LocalMachine, "Ports", "COM7"),
              m_sim->Link().string());
    EXPECT_TRUE(fs::is_symlink(m_sim->Link()));
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(fs::exists(m_sim->Link()));
}

// A silent modem is what the script asked for, so the unanswered commands do not count as a
// difference.
TEST_F(UnitSimTest, SilentModemAnswersNothing) {
    Start("silent\npace off\n");
    Send("AT\rATI\r");
    EXPECT_EQ(ReadQuiet(500), "");
    EXPECT_EQ(Stop(), 0);
}

// A CR ends a command, but an empty one gets no answer, not even ERROR. A line feed in front of a
// command is dropped, so an office that ends its lines with CR LF does not spoil its next command.
TEST_F(UnitSimTest, BlankLinesAndLineFeedsAreNotCommands) {
    Start("pace off\necho off\n");
    Send("\r\n\r");
    EXPECT_EQ(ReadQuiet(), "");
    EXPECT_EQ(Command("\nAT"), "\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, PacesAnswersAtTheLineRate) {
    // 1200 baud: 120 bytes a second, so 60 bytes take at least half a second.
    Start("pace 1200\necho off\nmodem model " + std::string(54, 'M') + "\n");
    const auto start = std::chrono::steady_clock::now();
    Send("ATI\r");
    const std::string answer = ReadUntil("OK\r\n");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The model line takes 2 + 54 + 2 bytes and "\r\nOK\r\n" another 6. These 64 bytes need about
    // 530 ms at 120 bytes a second, just above the bound below.
    EXPECT_EQ(answer.size(), 2 + 54 + 2 + 6u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
    EXPECT_EQ(Stop(), 0);
}

TEST_F(UnitSimTest, PacesTheOfficesBytesWhenAsked) {
    // 1200 baud both ways: the 63 bytes of the command arrive over half a second.
    Start("pace 1200\npace-office on\necho off\n");
    const auto start = std::chrono::steady_clock::now();
    // Line feeds are not commands, so the 60 of them only take up time on the line and AT is the
    // one command answered.
    Send(std::string(60, '\n') + "AT\r");
    EXPECT_EQ(ReadUntil("OK\r\n"), "\r\nOK\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(Stop(), 0);
}

// AT is expected before ATE0 but sent after it, so ATE0 is reported as out of order and AT is not.
// ATI never comes, and ATZ comes although it is forbidden. Each gives one line, in the order of
// the script.
TEST_F(UnitSimTest, ExitStatusSaysWhatTheOfficeDidNotDo) {
    Start("pace off\nexpect command AT\nexpect command ATE0\nexpect command ATI\nexpect no-command ATZ\n");
    Command("ATE0");
    Command("AT");
    Command("ATZ");
    EXPECT_EQ(Stop(), 1);
    EXPECT_EQ(m_sim->Output(),
              "differs: expected command \"ATE0\" out of order\n"
              "differs: expected command \"ATI\" was not sent\n"
              "differs: command \"ATZ\" was sent\n");
}

TEST_F(UnitSimTest, WritesEveryByteToTheTranscript) {
    Start("pace off\n");
    Command("AT");
    EXPECT_EQ(Stop(), 0);
    std::ifstream transcript(m_dir / "transcript.txt");
    std::string office, unit, stamp, bytes;
    // The office's line comes first, as the modem speaks only when spoken to. Reading by words
    // works because the escaped command holds no blank. The time stamp varies from run to run and
    // is not compared.
    transcript >> office >> stamp >> bytes;
    EXPECT_EQ(office, "office>");
    EXPECT_EQ(bytes, "AT\\r");
    std::string rest((std::istreambuf_iterator<char>(transcript)), {});
    EXPECT_NE(rest.find("unit>"), std::string::npos);
    EXPECT_NE(rest.find("\\r\\nOK\\r\\n"), std::string::npos);
}

// The script is read before the line is opened, so a statement it does not know ends the simulator
// with status 2 and "ready" is never printed. The process itself does start, which is why sim is
// set while Ready() is false. The process id in the directory name keeps parallel runs apart.
TEST(UnitSimScript, RefusedScriptStopsBeforeReady) {
    const fs::path dir = fs::temp_directory_path() / ("kovra-unitsim-bad-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto sim = unitsim::StartUnitSim(dir, "pace off\nfly away\n");
    ASSERT_TRUE(sim);
    EXPECT_FALSE(sim->Ready());
    EXPECT_EQ(sim->Stop(), 2);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace unitsim_test

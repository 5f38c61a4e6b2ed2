// Device units of the simulator: the script keys (a base unit's timing
// among them), a caller that rings until
// answered and connects a moment after ATA, and a STEPP logger that plays
// its log when asked and reports sentences with a bad checksum.
#include "tools/unitsim/Script.h"
#include "tools/unitsim/SteppLogger.h"
#include "tools/unitsim/tests/UnitSimTestSupport.h"

namespace unitsim_test {
namespace {

// Each line is read as a complete script of its own. Refused are an unknown device, negative
// numbers, a yes/no key with another word, an empty file path and a word that is no option. A base
// unit's every=0 is refused too, although a ring line takes 0 to mean once.
TEST(UnitSimScript, DeviceKeysOfAUnit) {
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"unit 0123 device=stepp stepp-fixes=4 stepp-every=30 stepp-age=5 stepp-live=1 stepp-gap=10", true},
        {"unit 0123 device=stepp stepp-pins=yes stepp-start=no stepp-end=no", true},
        {"unit 0123 device=trackbox trackbox-file=/tmp/log.bin trackbox-delay=0", true},
        {"unit 0123 device=modem", false},
        {"unit 0123 stepp-fixes=-1", false},
        {"unit 0123 stepp-pins=maybe", false},
        {"unit 0123 trackbox-file=", false},
        {"ring 0123 after=10 every=200 connect-after=0 clip=no", true},
        {"ring 0123 every=-1", false},
        {"tdma-base", true},
        {"radio-base after=300 every=1000", true},
        {"radio-base every=0", false},
        {"tdma-base often", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto script = unitsim::ReadScript(c.line, error);
        EXPECT_EQ(script.has_value(), c.accepted) << error;
    }
    std::string error;
    const auto base = unitsim::ReadScript("tdma-base every=500 after=10", error);
    ASSERT_TRUE(base) << error;
    EXPECT_EQ(base->baseUnit.afterMs, 10);
    EXPECT_EQ(base->baseUnit.everyMs, 500);
    // Keys that are not given keep their defaults: only the end mark is switched off here, so the
    // start mark must stay on.
    const auto script = unitsim::ReadScript("unit 0123 device=stepp stepp-fixes=4 stepp-end=no", error);
    ASSERT_TRUE(script);
    const unitsim::DeviceScript& device = script->units.front().device;
    EXPECT_EQ(device.kind, unitsim::DeviceScript::Kind::Stepp);
    EXPECT_EQ(device.steppFixes, 4);
    EXPECT_TRUE(device.steppStartMark);
    EXPECT_FALSE(device.steppEndMark);
}

// The search resumes one character after each match, so overlapping matches would count too; the
// parts sought here cannot overlap themselves.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(UnitSimTest, SteppLoggerCallsInAndPlaysItsLogWhenAsked) {
    // Rings are due at about 100, 250, 400 and 550 ms; two are enough to show that the caller
    // repeats.
    Start("pace off\nring 0123 after=100 every=150 connect-after=400\nunit 0123 device=stepp stepp-fixes=2 stepp-live=1\n");
    // Unanswered, the caller rings again.
    EXPECT_GE(Count(ReadQuiet(600, 600), "RING"), 2);
    Send("ATA\r");
    // Both limits lie below connect-after=400, so this read ends before CONNECT is due.
    EXPECT_EQ(ReadQuiet(200, 300).find("CONNECT"), std::string::npos);  // not at once
    EXPECT_NE(ReadUntil("CONNECT 9600\r\n", 2000).find("CONNECT 9600"), std::string::npos);
    Send(unitsim::SteppLogger::Complete("$PSRF109,0,010124,000000,010124,000100"));
    const std::string log = ReadQuiet();
    // Two logged fixes and one live fix make three sentences.
    EXPECT_EQ(Count(log, "$GPRMC"), 3);
    ASSERT_NE(log.find("$GPLOG,1"), std::string::npos);
    EXPECT_LT(log.find("$GPLOG,1"), log.find("$GPLOG,0"));
    EXPECT_EQ(Stop(), 0);
}

// The script expects nothing, so the status of 1 can come only from the sentence with the wrong
// checksum. The read before stopping gives the simulator time to take it.
TEST_F(UnitSimTest, SteppSentenceWithABadChecksumIsAProblem) {
    Start("pace off\nunit 0123 device=stepp\n");
    Connect("0123");
    Send("$PSRF108,IGN*00\r\n");
    ReadQuiet(100);
    EXPECT_EQ(Stop(), 1);
}

}  // namespace
}  // namespace unitsim_test

// The commands sent to a radio base unit: their bytes, the remote-unit mask
// and the initialisation from a per-unit text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TestSupport.h"
#include "comms/messages/RadioCommands.h"

namespace {
namespace radio_commands_cases {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Brings the checksum up to date in the command itself, then returns the bytes as sent. Templates
// that are to show their initial checksum bytes call EncodeMessageForCommOutput directly instead.
Bytes Encoded(CMessage& command) {
    command.UpdateCheckSum();
    return command.EncodeMessageForCommOutput();
}

// Which of the 48 remote units a command addresses: bit n of low for units 0 to 31, bit n - 32 of
// high for units 32 to 47.
struct Mask {
    std::uint32_t low;
    std::uint16_t high;
    bool operator==(const Mask&) const = default;
};

// Reads the mask from the raw structure, not through the mask operations, so those are checked
// against the bytes they really change.
template <class T>
Mask MaskOf(const T& command) {
    return {command.GetRaw().remoteUnitsLow, command.GetRaw().remoteUnitsHigh};
}

class RadioCommands : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(RadioCommands, DefaultCommandsAsSent) {
    CRadioHostInit init;
    // The checksum is the sum of the 16-bit words before it, low byte first, with carries dropped:
    // 0x5555 + 0x1000 + 3 * 0xFFFF leaves 0x6552, sent as 0x52, 0x65. The six 0xFF bytes are the
    // mask with all units enabled.
    EXPECT_EQ(Encoded(init), (Bytes{0x55, 0x55, 0x00, 0x10, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x65}));
    EXPECT_TRUE(init.VerifyCheckSum());

    // Templates before any checksum: the utility command's ends 0, the
    // others with the placeholder.
    const CRadioHostUtility utility;
    // The two 0xFF bytes at 12 and 13 are the high half of the mask, so this template addresses
    // units 32 to 47.
    EXPECT_EQ(utility.EncodeMessageForCommOutput(),
              (Bytes{0x55, 0x55, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
    const CRadioHostShortComm shortComm;
    EXPECT_EQ(shortComm.EncodeMessageForCommOutput(),
              (Bytes{0x55, 0x55, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
    CRadioHostLongComm longComm;
    Bytes expectedLong(64, 0);
    expectedLong[0] = expectedLong[1] = 0x55;
    expectedLong[3] = 0x30;
    expectedLong[62] = expectedLong[63] = 0xFF;
    EXPECT_EQ(longComm.EncodeMessageForCommOutput(), expectedLong);

    // Command data is sent as it stands, checksum last.
    longComm.GetRaw().data[0] = 0x01;
    longComm.GetRaw().data[47] = 0x02;
    const Bytes sent = Encoded(longComm);
    ASSERT_EQ(sent.size(), 64u);
    EXPECT_EQ(sent[14], 0x01);
    EXPECT_EQ(sent[61], 0x02);
    // data[0] sits at an even offset and counts as 0x0001; data[47] at offset 61 is the high byte
    // of its word and counts as 0x0200. The total is 0x8756.
    EXPECT_EQ(sent[62] | (sent[63] << 8), (0x5555 + 0x3000 + 0x0001 + 0x0200) & 0xFFFF);
}

TEST_F(RadioCommands, ClassIdsSizesAndDebugTexts) {
    CRadioHostInit init;
    CRadioHostUtility utility;
    CRadioHostShortComm shortComm;
    CRadioHostLongComm longComm;
    struct Case {
        CRadioOutMs* command;
        std::uint16_t classId;
        std::uint16_t size;
        const char* name;
    };
    const Case cases[] = {{&init, 320, 16, "CRadioHostInit"},
                          {&utility, 321, 16, "CRadioHostUtility"},
                          {&shortComm, 322, 16, "CRadioHostShortComm"},
                          {&longComm, 323, 64, "CRadioHostLongComm"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.command->GetThisMessageType(), c.classId);
        EXPECT_EQ(c.command->GetSize(), c.size);
        EXPECT_EQ(c.command->FormatDebugData(), c.name);
        EXPECT_EQ(c.command->GetSyncCode(), 0x5555);
        // The same object answers 0 through CMessage and 0x5555 through the radio class, so the
        // static type of the pointer decides which sync code a caller gets.
        EXPECT_EQ(static_cast<const CMessage*>(c.command)->GetSyncCode(), 0);
        EXPECT_EQ(c.command->GetCheckSumOffset(), 1);
        // A clone is still a command whose mask operations reach the clone.
        MessagePtr clone = c.command->Clone();
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->FormatDebugData(), c.name);
    }
    MessagePtr clone = shortComm.Clone();
    auto* cloned = dynamic_cast<CRadioHostShortComm*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    // The mask operations work on the record GetMsg returns. A clone that kept the source's
    // pointer would change the source's mask instead of its own.
    EXPECT_EQ(cloned->GetMsg(), cloned);
    cloned->EnableARemoteUnit(3);
    EXPECT_EQ(MaskOf(*cloned), (Mask{0x8, 0}));
    EXPECT_EQ(MaskOf(shortComm), (Mask{0, 0}));
}

TEST_F(RadioCommands, RemoteUnitMaskOperations) {
    struct Step {
        const char* what;
        bool enable;
        std::uint16_t unit;
        bool result;
        Mask after;
    };
    // The rows build on one another: each expected mask is the state left by all the steps before
    // it, so a row cannot be moved or dropped alone.
    const Step steps[] = {
        {"unit 0", true, 0, true, {0x00000001, 0x0000}},
        {"unit 31 is the top bit of the low word", true, 31, true, {0x80000001, 0x0000}},
        {"unit 32 is bit 0 of the high word", true, 32, true, {0x80000001, 0x0001}},
        {"unit 47 is the last", true, 47, true, {0x80000001, 0x8001}},
        {"unit 48 does not exist", true, 48, false, {0x80000001, 0x8001}},
        {"disabling 48 neither", false, 48, false, {0x80000001, 0x8001}},
        {"disable unit 31", false, 31, true, {0x00000001, 0x8001}},
        {"disable unit 47", false, 47, true, {0x00000001, 0x0001}},
        {"disabling twice changes nothing", false, 47, true, {0x00000001, 0x0001}},
    };
    // Both commands take the same steps, and after each one their masks have to agree.
    CRadioHostShortComm shortComm;
    CRadioHostLongComm longComm;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const bool shortResult =
            step.enable ? shortComm.EnableARemoteUnit(step.unit) : shortComm.DisableARemoteUnit(step.unit);
        const bool longResult =
            step.enable ? longComm.EnableARemoteUnit(step.unit) : longComm.DisableARemoteUnit(step.unit);
        EXPECT_EQ(shortResult, step.result);
        EXPECT_EQ(longResult, step.result);
        EXPECT_EQ(MaskOf(shortComm), step.after);
        EXPECT_EQ(MaskOf(longComm), step.after);
    }
    // The mask sits at offsets 8 and 12 of the bytes sent.
    const Bytes sent = Encoded(shortComm);
    // Units 0 and 32 are still enabled here, each the lowest bit of its half, so each half starts
    // with 0x01 in low-byte-first order.
    EXPECT_EQ(Bytes(sent.begin() + 8, sent.begin() + 14), (Bytes{0x01, 0, 0, 0, 0x01, 0}));

    shortComm.EnableAllRemoteUnits();
    EXPECT_EQ(MaskOf(shortComm), (Mask{0xFFFFFFFF, 0xFFFF}));
    shortComm.DisableAllRemoteUnits();
    EXPECT_EQ(MaskOf(shortComm), (Mask{0, 0}));

    CRadioHostUtility utility;
    EXPECT_EQ(MaskOf(utility), (Mask{0, 0xFFFF}));
    EXPECT_TRUE(utility.DisableARemoteUnit(40));
    // Unit 40 is bit 8 of the high half: 0xFFFF without 0x0100 is 0xFEFF.
    EXPECT_EQ(MaskOf(utility), (Mask{0, 0xFEFF}));
}

// The template's own mask reaches no command: nothing to change.
TEST_F(RadioCommands, MaskWithoutACommand) {
    TRadioRemoteMask<CRadioHostInit> detached;
    EXPECT_EQ(detached.GetMsg(), nullptr);
    EXPECT_FALSE(detached.EnableARemoteUnit(1));
    EXPECT_FALSE(detached.DisableARemoteUnit(1));
    // These return nothing, so the check is that they come back without touching the null record.
    detached.EnableAllRemoteUnits();
    detached.DisableAllRemoteUnits();
}

TEST_F(RadioCommands, InitialisationFromAPerUnitText) {
    // Character n of the text belongs to unit n, and the text counts only at exactly 48
    // characters.
    const std::string allOff(48, '0');
    std::string onlyUnit0 = allOff;
    onlyUnit0[0] = '1';
    std::string unit40Off(48, '1');
    unit40Off[40] = '0';
    std::string unit5Off(48, 'x');  // any character but '0' leaves a unit on
    unit5Off[5] = '0';
    const std::string tooShort(47, '0');
    const std::string tooLong(49, '0');
    struct Case {
        const char* what;
        const char* text;
        Mask mask;
    };
    // The table keeps pointers into the strings above, which therefore have to outlive it. Texts
    // of a wrong length, an empty text and a null pointer leave all units enabled. Unit 5 off
    // clears 0x20, hence 0xFFFFFFDF.
    const Case cases[] = {
        {"48 zeros", allOff.c_str(), {0, 0}},
        {"only unit 0 enabled", onlyUnit0.c_str(), {0x00000001, 0}},
        {"unit 40 disabled", unit40Off.c_str(), {0xFFFFFFFF, 0xFEFF}},
        {"unit 5 disabled", unit5Off.c_str(), {0xFFFFFFDF, 0xFFFF}},
        {"47 characters", tooShort.c_str(), {0xFFFFFFFF, 0xFFFF}},
        {"49 characters", tooLong.c_str(), {0xFFFFFFFF, 0xFFFF}},
        {"empty", "", {0xFFFFFFFF, 0xFFFF}},
        {"no text", nullptr, {0xFFFFFFFF, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRadioHostInit init(c.text);
        EXPECT_EQ(MaskOf(init), c.mask);
        // The text may change nothing but the mask; the command type stays as in the template.
        EXPECT_EQ(init.GetRaw().type, 0x1000);
    }
}

TEST_F(RadioCommands, RedLedCommands) {
    // The setter is held as a member pointer, so one loop can run each of them on a fresh command
    // and no value is left over from the row before.
    struct Case {
        void (CRadioHostShortComm::*set)();
        std::uint8_t value;
    };
    const Case cases[] = {{&CRadioHostShortComm::SetCommandToRedLedOn, 1},
                          {&CRadioHostShortComm::SetCommandToRedLedFlashFast, 2},
                          {&CRadioHostShortComm::SetCommandToRedLedFlashSlow, 4},
                          {&CRadioHostShortComm::SetCommandToRedLedOff, 8}};
    for (const Case& c : cases) {
        CRadioHostShortComm command;
        (command.*c.set)();
        const Bytes sent = Encoded(command);
        // The LED value goes out in the byte at offset 6, with the byte after it left at 0.
        EXPECT_EQ(sent[6], c.value);
        EXPECT_EQ(sent[7], 0);
        EXPECT_TRUE(command.VerifyCheckSum());
    }
}

}  // namespace

}  // namespace radio_commands_cases
}  // namespace

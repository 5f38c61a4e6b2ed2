// The modem's reading of submitted SMS: a published SMS-SUBMIT example, the
// office's own encoder's PDUs (another implementation of the same coding),
// and PDUs too short or not hexadecimal.
#include "tools/unitsim/SubmitReader.h"

#include "comms/sms/SmsTextMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(SubmitReader, ReadsAPublishedSubmitPdu)
{
    const auto sms = unitsim::ReadSubmit("0011000B916407281553F80000AA0AE8329BFD4697D9EC37");
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->destination, "+46708251358");
    EXPECT_EQ(sms->text, "hellohello");
}

TEST(SubmitReader, ReadsWhatTheOfficeEncodes)
{
    for (const std::string text : {"Please call the office", ">CAB_01_01_2612171000000000_00000021_S_0E_ _Go now"}) {
        SCOPED_TRACE(text);
        const CSmsSubmitPDU pdu("07700901001", text);
        const auto sms = unitsim::ReadSubmit(pdu.GetEncoded());
        ASSERT_TRUE(sms);
        EXPECT_EQ(sms->destination, "07700901001");
        EXPECT_EQ(sms->text, text);
    }
}

TEST(SubmitReader, RefusesWhatIsNotAWholeSubmitPdu)
{
    for (const std::string pdu : {"", "0", "ZZ11", "0011000B916407281553F80000AA0AE8329B", "0011000B9164"}) {
        EXPECT_FALSE(unitsim::ReadSubmit(pdu)) << pdu;
    }
}

}  // namespace

// The typed payloads at run time: a message built with its payload reaches a
// typed handler; one that arrives with another type (its number changed at
// run time, which the compiler cannot check) or without one is reported with
// the number and both types, counted, and answered 0.
#include "platform/dispatch/MessagePayload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TestSms {
    std::string text;
};

}  // namespace

KOVRA_MESSAGE_PAYLOAD(WM_APP_SEND_FREE_TEXT_SMS, TestSms);

namespace {

using platform::AppMessage;

// Test-only: a message numbered `Target` that carries the payload bound to
// `Carrier`, as a message whose number was changed at run time arrives (a
// path the compiler cannot see). Product code never re-numbers a message.
template <uint32_t Target, uint32_t Carrier>
AppMessage RenumberedForTest(platform::PayloadOf<Carrier> payload)
{
    AppMessage message = platform::MakeMessage<Carrier>(std::move(payload));
    message.id = Target;
    return message;
}

class MessagePayloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetWrongPayloadReporter([this](const std::string& line) { reported.push_back(line); });
    }
    void TearDown() override { platform::SetWrongPayloadReporter({}); }

    std::vector<std::string> reported;
};

TEST(MessagePayloadList, NamesTableNumbersOnceAscending)
{
    for (std::size_t i = 0; i < std::size(platform::kPayloadMessages); ++i) {
        EXPECT_NE(platform::FindAppMessage(platform::kPayloadMessages[i]), nullptr) << i;
        if (i > 0) {
            EXPECT_LT(platform::kPayloadMessages[i - 1], platform::kPayloadMessages[i]) << i;
        }
    }
}

TEST(MessagePayloadList, TheTableDescribesAPayloadForExactlyTheNumbersThatCarryOne)
{
    // No parameter carries an object: a row that still speaks of one is out
    // of date.
    const char* const kObjectWords[] = {"pointer", "heap", "stack", "frees", "clone"};
    for (const platform::AppMessageInfo& info : platform::kAppMessageTable) {
        EXPECT_EQ(std::string(info.payload).empty(), !platform::CarriesPayload(info.id)) << std::hex << info.id;
        for (const std::string parameter : {info.wParam, info.lParam}) {
            for (const char* word : kObjectWords) {
                EXPECT_EQ(parameter.find(word), std::string::npos) << std::hex << info.id << ": " << parameter;
            }
        }
    }
}

TEST_F(MessagePayloadTest, TheBoundPayloadReachesItsTypedHandler)
{
    std::string received;
    auto handler = platform::TypedHandler<platform::WM_APP_SEND_FREE_TEXT_SMS>(
        [&](const TestSms& sms, const AppMessage& message) -> intptr_t {
            received = sms.text;
            return message.wParam;
        });
    EXPECT_EQ(handler(platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(TestSms {"Call in"}, 7)), 7);
    EXPECT_EQ(received, "Call in");
    EXPECT_TRUE(reported.empty());

    const auto bindings = platform::HandlerBindings();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].id, platform::WM_APP_SEND_FREE_TEXT_SMS);
    EXPECT_EQ(bindings[0].takes, std::type_index(typeid(TestSms)));
}

TEST_F(MessagePayloadTest, AWrongOrMissingPayloadIsLoggedWithTheNumberAndBothTypesAndCounted)
{
    bool called = false;
    auto handler = platform::TypedHandler<platform::WM_APP_SEND_FREE_TEXT_SMS>(
        [&](const TestSms&, const AppMessage&) -> intptr_t {
            called = true;
            return 1;
        });
    const unsigned long before = platform::WrongPayloadCount();
    // Only a path the compiler cannot see gives such a message: a text
    // bound to another number, re-numbered; or the number with no payload.
    EXPECT_EQ(handler(RenumberedForTest<platform::WM_APP_SEND_FREE_TEXT_SMS, platform::WM_APP_REMOTE_SMS_OVERFLOW>(
                  std::string("Call in"))),
              0);
    const uint32_t runTimeNumber = platform::WM_APP_SEND_FREE_TEXT_SMS;
    EXPECT_EQ(handler(AppMessage(runTimeNumber)), 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(platform::WrongPayloadCount(), before + 2);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0],
              "Window message 0x8207 (send free-text SMS) dropped: its payload is std::__cxx11::basic_string<char, "
              "std::char_traits<char>, std::allocator<char> >, its handler takes TestSms");
    EXPECT_EQ(reported[1], "Window message 0x8207 (send free-text SMS) dropped: its payload is missing, its handler "
                           "takes TestSms");
}

TEST_F(MessagePayloadTest, AnotherNumberIsNotItsPayloadAndNotAFault)
{
    const AppMessage other = platform::MakeMessage<platform::WM_APP_ALARM_ON>();
    EXPECT_EQ(platform::PayloadIn<platform::WM_APP_SEND_FREE_TEXT_SMS>(other), nullptr);
    EXPECT_TRUE(reported.empty());
}

}  // namespace

// Compiled by the payload compile tests, once per case: the right payload
// compiles, each wrong use must not.
#include "platform/dispatch/MessagePayload.h"

#include <string>

struct TestSms {
    std::string text;
};
// The binding that the cases are measured against: this number carries a TestSms.
KOVRA_MESSAGE_PAYLOAD(WM_APP_SEND_FREE_TEXT_SMS, TestSms);

struct Handlers {
    intptr_t Right(const TestSms&, const platform::AppMessage&) { return 1; }
    // Differs from Right only in its payload type, so a refusal can come from nothing else.
    intptr_t Wrong(const std::string&, const platform::AppMessage&) { return 1; }
};

int main()
{
    Handlers handlers;
#if defined(CASE_RightType)
    platform::AppMessage message = platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(TestSms {"hello"});
    auto handler = platform::TypedHandler<platform::WM_APP_SEND_FREE_TEXT_SMS>(&handlers, &Handlers::Right);
    // Right answers 1, so the program exits with 0 only when the message reached it.
    return static_cast<int>(handler(message)) - 1;
#elif defined(CASE_WrongType)
    platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(std::string("hello"));
#elif defined(CASE_NoPayload)
    platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>();
#elif defined(CASE_PayloadOnPlainMessage)
    platform::MakeMessage<platform::WM_APP_ALARM_ON>(TestSms {"hello"});
#elif defined(CASE_WrongHandler)
    platform::TypedHandler<platform::WM_APP_SEND_FREE_TEXT_SMS>(&handlers, &Handlers::Wrong);
#elif defined(CASE_UntypedAttach)
    // The type is the bound one, yet this must be refused: a payload goes in through MakeMessage,
    // not straight into the message.
    platform::AppMessage message {platform::WM_APP_SEND_FREE_TEXT_SMS, 0, 0, TestSms {"hello"}};
#elif defined(CASE_UntypedRead)
    const platform::AppMessage message = platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(TestSms {"hello"});
    return message.payload.has_value() ? 0 : 1;
#elif defined(CASE_PayloadDoorAttach)
    // The detail access that works on payloads without their bound type must be closed to callers,
    // for attaching here and for reading below.
    platform::detail::PayloadAccess::With(platform::WM_APP_SEND_FREE_TEXT_SMS, 0, 0, std::string("hello"));
#elif defined(CASE_PayloadDoorRead)
    const platform::AppMessage message = platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(TestSms {"hello"});
    return platform::detail::PayloadAccess::Of(message).has_value() ? 0 : 1;
#endif
    // With no CASE_ macro defined only this is left of the cases, which shows that the shared part
    // compiles by itself.
    return 0;
}

// The window messages that carry the histories: each history announces
// itself to its window (event, SMS and driver-message histories, held by the
// document), and the driver-message history tells its window where a new
// message was filed. Sent with SendPayloadMessage through the history's
// window sender.
#pragma once

#include "drevant/facade/histories/HistoryMessages.h"
#include "platform/dispatch/MessagePayload.h"

#include <cstdint>
#include <utility>

class COnScreenMessageHistory;
class COrbelEventHistory;
class CSmsHistory;

KOVRA_MESSAGE_PAYLOAD(WM_APP_EVENT_HISTORY_INITIALISED, COrbelEventHistory*);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SMS_HISTORY_INITIALISED, const CSmsHistory*);
KOVRA_MESSAGE_PAYLOAD(WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED, COnScreenMessageHistory*);
KOVRA_MESSAGE_PAYLOAD(WM_APP_DRIVER_MESSAGE_LOGGED, drevant::histories::SDriverMessageFiled);

namespace drevant::histories {

// Sends `Id` with its payload through the history's sender.
template <std::uint32_t Id>
std::intptr_t SendPayloadMessage(IWindowSender* sender, platform::PayloadOf<Id> payload)
{
    return SenderOrDefault(sender).SendWindowsMessage(platform::MakeMessage<Id>(std::move(payload)));
}

}  // namespace drevant::histories

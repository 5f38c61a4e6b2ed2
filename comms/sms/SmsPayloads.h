// The window messages that carry the SMS layer's objects: a copy of an SMS
// read or sent (for the status board, the SMS history and its window), and
// the driver preset collection a window fills during the send.
#pragma once

#include "platform/dispatch/MessagePayload.h"

#include <memory>

class CDriverPresetCollection;
class CSmsTextMessage;

KOVRA_MESSAGE_PAYLOAD(WM_APP_NEW_SMS, std::shared_ptr<const CSmsTextMessage>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SMS_RECEIVED, std::shared_ptr<const CSmsTextMessage>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_LOG_SMS, std::shared_ptr<const CSmsTextMessage>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_OBTAIN_DRIVER_PRESETS, std::shared_ptr<CDriverPresetCollection>);

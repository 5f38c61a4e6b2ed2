// The copy of a displayable record that the real-time reaction thread posts
// for the message view (through the main frame, which files it in the
// driver-message history). Each post carries its own constant copy, so the
// thread and the windows share nothing they may change.
#pragma once

#include "comms/messages/TraceableMessage.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_MESSAGE_VIEW_MESSAGE, std::shared_ptr<const CTraceableMessage>);

// The window messages that carry what the real-time reaction thread hands
// the windows: a constant copy of a positioned record as it arrived (a
// position for the tote and the map, a driver's record for the status
// board), shared by the receivers' copies of the message, which may keep it.
#pragma once

#include "comms/messages/TraceableMessage.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_REALTIME_POSITION, std::shared_ptr<const CTraceableMessage>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_STATUS_BOARD_MESSAGE, std::shared_ptr<const CTraceableMessage>);

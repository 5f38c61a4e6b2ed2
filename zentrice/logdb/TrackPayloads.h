// The window message that gives the main map a replayed track to draw as a
// trail: the track's messages, shared and read-only (the replay keeps
// filling its own collection only after the blocking send returns); lParam
// nonzero when the trail shows the events too.
#pragma once

#include "platform/dispatch/MessagePayload.h"
#include "zentrice/logdb/MessageCollection.h"

#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_UPDATE_TRAIL, std::shared_ptr<const CMessageCollection>);

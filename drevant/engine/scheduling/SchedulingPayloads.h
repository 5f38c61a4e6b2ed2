// The window messages that carry the scheduling resources' reports: a unit
// gained its first pending upload or lost its last, an in-cab text was
// delivered to a unit, and a copy of a resource's scheduling state after it
// changed.
#pragma once

#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "platform/dispatch/MessagePayload.h"

KOVRA_MESSAGE_PAYLOAD(WM_APP_RESOURCE_PENDING_UPLOADS, drevant::PendingUploadState);
KOVRA_MESSAGE_PAYLOAD(WM_APP_IN_CAB_TEXT_DELIVERED, drevant::InCabDelivery);
KOVRA_MESSAGE_PAYLOAD(WM_APP_RESOURCE_SCHEDULE_CHANGED, drevant::ResourceScheduleView);

// The window message that carries a unit's settings after an edit: a
// constant copy of the unit, shared by the receivers' copies of the
// message, taken before the scheduler adopts the edit.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>

KOVRA_MESSAGE_PAYLOAD(WM_APP_UNIT_UPDATED, std::shared_ptr<const CVehicle>);

// A unit's configuration changed (window message 0x820D, sent to the main
// window, which hands it to the back end's handler window): the handler
// flags the change on the unit's call resource and answers in `flag`, 1 when
// the unit has one. The sender reads the answer once the send returns.
#pragma once

#include "platform/dispatch/MessagePayload.h"

#include <memory>
#include <string>

struct ResourceConfigChange {
    std::string unitId;
    int flag = 0;
};

KOVRA_MESSAGE_PAYLOAD(WM_APP_RESOURCE_CONFIG_CHANGE, std::shared_ptr<ResourceConfigChange>);

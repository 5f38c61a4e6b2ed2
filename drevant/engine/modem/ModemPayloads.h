// The window messages of the modem threads and the modem collection that
// carry data: a thread's new state with what the state's text needs to
// know of the thread, copied by the thread when it reports (the window
// never reaches into a thread that may have ended meanwhile), and the
// stored settings of a port whose in-use flag changed.
#pragma once

#include "drevant/engine/modem/ModemSettings.h"
#include "platform/dispatch/MessagePayload.h"

#include <cstdint>
#include <string>

namespace drevant {

// A modem thread as its state text describes it, when it reported.
struct ModemStateContext {
    bool makesOutgoingCalls = false;
    bool takesIncomingCalls = false;  // emergency or low-priority call-back
    std::string callTarget;
    std::string callUnit;
    // Which thread reported: each modem thread has a number of its own, so a
    // report that arrives after its thread was replaced on the port is told
    // apart from the new thread's.
    std::uint64_t thread = 0;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_MODEM_STATE, drevant::ModemStateContext);
KOVRA_MESSAGE_PAYLOAD(WM_APP_MODEM_SETTINGS_CHANGED, drevant::CBaseModemInfo);

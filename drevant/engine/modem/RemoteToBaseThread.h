// A modem thread for a modem that links the office to a remote base: it
// prepares the modem for a fixed-rate data link and then only idles,
// answering calls; it never places a call of its own.
//
// Invariants:
// - It shares no queues with the engine and never dials: every call set-up
//   is refused.
// - Transfer is always binary.
#pragma once

#include "drevant/engine/modem/ModemThread.h"

namespace drevant {

class CRemoteToBaseThread : public CModemThread {
public:
    static constexpr DWORD kStartDiscardFirstMs = 500, kStartDiscardNextMs = 500;

    CRemoteToBaseThread(const CBaseModemInfo& info, IModemBackEnd* backEnd);
    // The thread runs this class's initialisation: it is stopped and joined first.
    ~CRemoteToBaseThread() override;

protected:
    void InitialiseModem() override;
    bool SetUpModemForNewCall() override { return false; }
};

}  // namespace drevant

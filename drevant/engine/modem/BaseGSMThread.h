// The modem thread normally created for a modem: it prepares GSM modems
// (power cycling the TC35 and MC35, resetting the M20), recognises analogue
// land-line modems by their refusal of the GSM bearer command, waits for
// network registration, and chooses the bearer before each call.
//
// Invariants:
// - A modem that never answers the bearer command ends the thread (43); one
//   that gives nothing to "ATE0" ends it too (44).
// - A request whose number is empty, too short to be a telephone number or
//   an unknown satellite region is refused before anything is dialled.
// - The thread has ended before the object is destroyed, whether it ended
//   by itself or its owner destroys it while it runs.
#pragma once

#include "drevant/engine/modem/ModemThread.h"

namespace drevant {

class CBaseGSMThread : public CModemThread {
public:
    static constexpr DWORD kSwitchOffPauseMs = 5000;
    static constexpr DWORD kPowerOnFirstMs = 6000, kPowerOnNextMs = 100;
    static constexpr int kPowerOnTries = 10;
    static constexpr DWORD kResetPauseMs = 8000;
    static constexpr DWORD kRegistrationPauseMs = 1000;
    static constexpr int kRegistrationTries = 15;

    using CModemThread::CModemThread;
    // The thread runs this class's states: it is stopped and joined before
    // they go (a class derived from this one does the same for its own).
    ~CBaseGSMThread() override;

    // "AT+CBST=71,0,1" in the digital development mode, else "AT+CBST=7,0,1".
    static std::string BearerCommand();

protected:
    void InitialiseModem() override;
    bool SetUpModemForNewCall() override;

private:
    // Reports the step; true when the thread was asked to end (the machine
    // then terminates with reason 44).
    bool StepDone();
    void PowerCycleSiemensModem();
};

}  // namespace drevant

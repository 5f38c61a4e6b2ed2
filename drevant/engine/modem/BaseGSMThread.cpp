// GSM modem initialisation and bearer choice.
#include "drevant/engine/modem/BaseGSMThread.h"

#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "shared/log/Log.h"

namespace drevant {
namespace {

// Compared with the whole answer to the bearer command, so echo has to be off first: an echoed
// command in front would make a land-line modem pass for a GSM one.
constexpr const char* kLandLineRefusal = "\r\nERROR\r\n";
// Commands that prepare a GSM modem, in order; the last one tells whether
// the modem gives the caller's number.
constexpr const char* kGsmSetUp[] = {"AT+CREG?", "AT+CSQ", "AT+CR=0", "AT+CRC=0", "AT+ICF=3,4", "AT+IFC=2,2",
                                     "AT+CLIP=1"};
constexpr const char* kLandLineSetUp[] = {"ATS37=9", "AT&K3", "AT%C0"};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

CBaseGSMThread::~CBaseGSMThread()
{
    TerminateThread();
    Join();
}

std::string CBaseGSMThread::BearerCommand()
{
    return Services().settings.devOnlyUseDigitalCBSTHackMode ? "AT+CBST=71,0,1" : "AT+CBST=7,0,1";
}

// Called between the steps of InitialiseModem. On true the caller must return at once, or its
// later SetState calls would overwrite the terminating state.
bool CBaseGSMThread::StepDone()
{
    SendStateInfo();
    if (EndIfDeviceGone()) return true;
    if (!IsTerminating()) return false;
    m_nShutDownReason = kShutDownByUser;
    SetState(eTerminateMachine);
    return true;
}

void CBaseGSMThread::PowerCycleSiemensModem()
{
    Command("AT^SMSO");
    Pause(kSwitchOffPauseMs);
    // Stops at the first sign of life. Running out of tries is not reported here; the ATE0 check
    // in InitialiseModem catches a modem that stays silent.
    for (int i = 0; i < kPowerOnTries; ++i) {
        Port().PowerOnByDTRToggle();
        Port().WriteText("AT\r");
        DebugDumpToDiagnostics(PortName() + " ModemCommand:        AT", eDiagCommands);
        const std::string answer = Response(kPowerOnFirstMs, kPowerOnNextMs);
        if (answer.find("OK") != std::string::npos || answer.find("SYSSTART") != std::string::npos) return;
    }
}

void CBaseGSMThread::InitialiseModem()
{
    CLog::AddToLog(CLog::Info, "CBaseGSMThread::InitialiseModem() Initialising %s", PortName().c_str());
    DebugDumpToDiagnostics(PortName() + " ModemInitialise:     ---------------------------", eDiagFailure);
    if (StepDone()) return;
    Port().PowerOnByDTRToggle();
    HangupModem();
    if (StepDone()) return;
    const std::string model = Command("AT+CGMM");
    Command("ATI");
    if (StepDone()) return;
    // TC35 and MC35 are switched off and on, an M20 is reset and given 8000 ms, and other models
    // go on as they are.
    if (Contains(model, "TC35") || Contains(model, "MC35")) {
        PowerCycleSiemensModem();
    } else if (Contains(model, "M20")) {
        Command("AT^SRESET");
        Pause(kResetPauseMs);
    }
    if (StepDone()) return;
    const std::string echoOff = Command("ATE0");
    if (echoOff.empty() || echoOff == s_strModemResponseTimeout) {
        m_nShutDownReason = kShutDownByUser;
        SetState(eTerminateMachine);
        return;
    }
    if (StepDone()) return;
    const std::string bearer = Command(BearerCommand());
    // Only a timeout ends the thread here; a refusal is a valid answer and marks a land line
    // below.
    if (bearer == s_strModemResponseTimeout) {
        TerminateThread();
        m_nShutDownReason = kShutDownBySelf;
        SetState(eTerminateMachine);
        return;
    }
    if (StepDone()) return;
    m_bLandLine = bearer == kLandLineRefusal;
    if (m_bLandLine) {
        for (const char* command : kLandLineSetUp) Command(command);
    } else {
        std::string last;
        // Only the answer to the last command survives the loop, so AT+CLIP=1 must stay last in
        // kGsmSetUp for the caller number test.
        for (const char* command : kGsmSetUp) last = Command(command);
        m_bSupportsCli = !Contains(last, "ERROR");
    }
    if (StepDone()) return;
    // An answer such as "+COPS: 0" with OK has no comma and names no operator, so it is asked
    // again after a second. After 15 tries the modem goes on to wait for calls all the same.
    for (int i = 0; i < kRegistrationTries; ++i) {
        const std::string answer = Command("AT+COPS?");
        if (Contains(answer, "OK") && Contains(answer, ",")) break;
        Pause(kRegistrationPauseMs);
        if (StepDone()) return;
    }
    SetState(eWaitForCallRequest);
}

bool CBaseGSMThread::SetUpModemForNewCall()
{
    // The bearer is sent before each call because the previous call may have left the other one
    // set. False means the call type has no set-up here and nothing was sent.
    switch (m_request->GetCallType()) {
        case NPhoneGlobals::eSatelliteRegionCall:
            Command(m_bLandLine ? "ATS37=9" : "AT+CBST=4,0,1");
            return true;
        case NPhoneGlobals::eOrdinaryCall: Command(BearerCommand()); return true;
        default: return false;
    }
}

}  // namespace drevant

// Remote-base modem initialisation: GSM modems get the data bearer, other
// modems a fixed 9600-baud line with 2400/9600 answer rates.
#include "drevant/engine/modem/RemoteToBaseThread.h"

namespace drevant {
namespace {

constexpr const char* kCommonSetUp[] = {"ATQ0", "ATE0", "AT+CREG?", "AT+CSQ", "AT+CR=0", "AT+CRC=0", "AT+GMM"};
constexpr const char* kFixedRateSetUp[] = {"AT+IPR=9600", "AT+WRATE=2400,9600", "AT+ICF=3,3"};
constexpr const char* kGsmSetUp[] = {"AT+CBST=7,0,1", "AT+ICF=3,4"};
constexpr const char* kFlowControl = "AT+IFC=2,2";

}  // namespace

CRemoteToBaseThread::CRemoteToBaseThread(const CBaseModemInfo& info, IModemBackEnd* backEnd)
    : CModemThread(info, ModemQueues{}, backEnd, nullptr, true)
{
}

CRemoteToBaseThread::~CRemoteToBaseThread()
{
    TerminateThread();
    Join();
}

void CRemoteToBaseThread::InitialiseModem()
{
    // Drops what the modem has already sent, so that it is not read as the answer to the first
    // command.
    Response(kStartDiscardFirstMs, kStartDiscardNextMs);
    std::string model;
    // Each answer overwrites the one before, so model ends up with the reply to AT+GMM; that
    // command must stay last in kCommonSetUp.
    for (const char* command : kCommonSetUp) model = Command(command);
    // An empty answer does not contain "GSM" either, so it selects the fixed-rate commands.
    if (model.find("GSM") == std::string::npos) {
        for (const char* command : kFixedRateSetUp) Command(command);
    } else {
        for (const char* command : kGsmSetUp) Command(command);
    }
    Command(kFlowControl);
    SetState(eWaitForCallRequest);
}

}  // namespace drevant

// Telephone numbers and call kinds shared by the comms engine and the user
// interface: the kind of a dialled number, cleaning a number to digits, and
// the call-purpose and call-completion enumerations.
#pragma once

#include <string>

namespace NPhoneGlobals {

enum E_CallType : int {
    eSatelliteRegionCall = 1,  // "+87" followed by 1-4
    eOrdinaryCall = 2,
    eShortOrOtherSatelliteCall = 3,
    eNoNumber = 4,
};

enum E_CallPurposeType : int {
    eOutgoingCall = 0,
    eIncomingCall = 1,
    eIncomingEmergencyCall = 2,
    eInvalidCallPurpose = 3,
};

// The completion states of a call, values 0-60 (41 and 42 unused); their
// texts are NOrbelGlobals::GetCallCompletionString.
enum E_OutboundCallCompletionType : int {
    eBaseModemNotResponding = 0,
    eCallOk = 13,
    eCallQueued = 50,
    eCommunicationsError = 60,
};

// Leading '9's and blanks are dropped first (the PBX line prefix).
E_CallType GetCallType(std::string number);
std::string FormatDebugCallPurpose(E_CallPurposeType purpose);
// "+44" becomes "0"; of the rest only '+' and digits are kept.
std::string CleanPhoneNumber(const std::string& number);

}  // namespace NPhoneGlobals

// The call-completion values that the SMS history shows on its tote for
// each kind of SMS (values of NPhoneGlobals::E_OutboundCallCompletionType,
// named here once for the SMS family).
#pragma once

namespace NSmsTote {

enum E_SmsTote : int {
    eSmsSendOk = 31,
    eSmsReceivedOk = 32,
    eEmergencySmsReceived = 33,
    eStatusSmsReceived = 43,
    ePositionRefreshSmsReceived = 44,
    eLocationResponseSmsReceived = 45,
    eTrackingResponseSmsReceived = 46,
    eGeofenceWarningSmsReceived = 47,
    eAlarmEventSmsReceived = 59,
};

}  // namespace NSmsTote

#include "drevant/engine/scheduling/CompletionActions.h"

#include <array>

namespace drevant {

namespace {

using enum ECompletionAction;

// Indexed by completion code.
constexpr std::array<ECompletionAction, 61> kActions {
    eReportModem,     // 0 Base Modem Not Responding
    eRetryAfterWait,  // 1 Remote Modem Not Responding
    eRetryAfterWait,  // 2 No Carrier - No Connect
    eRetryAfterWait,  // 3 Bad Connect Response
    eRetryAfterWait,  // 4 Synchro Not Received
    eRetryAtOnce,     // 5 Download Header Msg Not Received
    eRetryAfterWait,  // 6 Download Header Invalid
    eRetryAfterWait,  // 7 Download Msg Invalid
    eRetryAfterWait,  // 8 EndDownload Msg Not Received
    eRetryAfterWait,  // 9 EndComm Ack Not Received
    eNone,            // 10 Invalid Phone Number
    eNone,            // 11 Remote Data Corrupt - invalid sequence numbers
    eNone,            // 12 Completion State Invalid
    eDone,            // 13 Call Ok
    eRetryAtOnce,     // 14 Call Completed With Some Data Loss
    eNone,            // 15 Unknown Call State
    eRetryAfterWait,  // 16 State Count Not Received
    eNone,            // 17 Call Back Init Not Received
    eNone,            // 18 Call Back Originator Not Recognised
    eDone,            // 19 User Cancelled Queued Call
    eDone,            // 20 Incoming Emergency Call Ok
    eDone,            // 21 Incoming Call Ok
    eFollowUpSpot,    // 22 Incoming Emergency Spot Call Ok
    eFollowUpSpot,    // 23 Incoming Spot Call Ok
    eRetryAtOnce,     // 24 Incoming Emergency Call With Data Loss
    eRetryAtOnce,     // 25 Incoming Call With Data Loss
    eRetryAfterWait,  // 26 Spot Location Not Received
    eRetryAfterWait,  // 27 Spot Location Msg Invalid
    eRetryAfterWait,  // 28 Remote Unit Busy Line
    eDone,            // 29 SMS Ok - Location Request Sent
    eRetryAfterWait,  // 30 SMS Fail - Location Request
    eNone,            // 31 SMS Send Ok
    eNone,            // 32 SMS Received Ok
    eNone,            // 33 Emergency SMS Received
    eDone,            // 34 Trovex Rejection - Too many bases
    eDone,            // 35 Trovex Rejection - Too many bases
    eDone,            // 36 Trovex Rejection - Invalid access code
    eDone,            // 37 Trovex Rejection - No primary access
    eDone,            // 38 Trovex Rejection - Invalid basestation Id
    eDone,            // 39 Trovex Rejection - Invalid access mode
    eDone,            // 40 Trovex Rejection - Invalid access format
    eNone,            // 41 unused
    eNone,            // 42 unused
    eNone,            // 43 Received Status SMS Message
    eNone,            // 44 Received Position Refresh SMS Message
    eNone,            // 45 Received Location Response SMS Message
    eNone,            // 46 Received Tracking Response SMS Message
    eNone,            // 47 Received Geofence Warning SMS Message
    eNone,            // 48 -
    eNone,            // 49 -
    eNone,            // 50 Call Queued
    eNone,            // 51 May Lose Data
    eNone,            // 52 In Progress...
    eNone,            // 53 Missing Fixes
    eRetryAfterWait,  // 54 No Dialtone
    eNone,            // 55 Geofence Overload
    eNone,            // 56 Phonebook Overload
    eDone,            // 57 SMS Ok - Download Request SMS
    eRetryAfterWait,  // 58 SMS Fail - Download Request SMS
    eNone,            // 59 Received Alarm Event SMS Message
    eNone,            // 60 Communications Error
};

}  // namespace

ECompletionAction TableActionForCompletion(int completionCode)
{
    if (completionCode < 0 || completionCode >= static_cast<int>(kActions.size()))
        return eNone;
    return kActions[static_cast<std::size_t>(completionCode)];
}

ECompletionAction ActionForCompletion(int completionCode, bool callBackFollowUp)
{
    const ECompletionAction action = TableActionForCompletion(completionCode);
    if (action != eFollowUpSpot)
        return action;
    return callBackFollowUp ? eRetryAtOnce : eDone;
}

}  // namespace drevant

/*
 * Gives the session's control records their readable side: state names, last-good numbers and one
 * line of debug text each. Codes from the wire are turned into names through tables indexed by the
 * code, with "Unknown" for those past the end, so odd input still gives a complete line. The
 * acknowledgement records share one way of reading their last-good word. Apart from SetTimeStamp,
 * the methods here leave the records unchanged.
 */
#include "comms/messages/CallControlRecords.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "shared/log/Log.h"

namespace {

// One static object covers all eight classes, so a new control record has to be added to this list
// as well.
const CMessageClassRegistrations<CGsmEndDownload, CGsmStateCount, CGsmUploadIntegerState, CGsmUploadStatesComplete,
                                 CGsmDownloadAckRequest, CGsmUploadAck, CGsmEndComm, CGsmTimeStamp>
    s_registrations;

constexpr const char* kUnknown = "Unknown";
// The position is the state code, so the order is fixed and a new name goes at the end.
// UploadGeofence, for instance, is code 3.
constexpr const char* kStateNames[] = {"TimePerFix", "UploadDriverPreset", "UploadDriverMessage", "UploadGeofence",
                                       "UploadPhonebook"};
// Also indexed by code, here the kind of a time stamp: 0 to 2 are known.
constexpr const char* kStampKindNames[] = {"DriverPresetsUpdateTime", "GeofencesUpdateTime", "PhonebookUpdateTime"};

// The array's length is deduced, so the bound follows the table when names are added. With the
// five state names, 4 gives "UploadPhonebook" and 5 gives "Unknown".
template <std::size_t N>
const char* NameOf(const char* const (&names)[N], std::uint16_t value) {
    return value < N ? names[value] : kUnknown;
}

// The last-good word of the office's acknowledgements: neither record keeps
// a radix, so it is read with radix 0.
CSeqNumber LastGoodOf(std::uint16_t word) { return CSeqNumber(word, eSeqNumberRadix0); }

}  // namespace

std::string CGsmEndDownload::FormatDebugData() const {
    return FormatMessageText("CGsmEndDownload:          %05hu", m_raw.word);
}

std::string CGsmStateCount::GetStateDescription() const { return NameOf(kStateNames, m_raw.stateType); }

std::string CGsmStateCount::FormatDebugData() const {
    return FormatMessageText("CGsmStateCount:           State=%s, Count=%hu", GetStateDescription().c_str(),
                             m_raw.stateCount);
}

std::string CGsmUploadIntegerState::GetStateDescription() const {
    // Only the time-per-fix state is named for this record. A code such as 1, which CGsmStateCount
    // describes by name, is "Unknown" here.
    return m_raw.stateType == CGsmStateCount::eTimePerFix ? kStateNames[CGsmStateCount::eTimePerFix] : kUnknown;
}

std::string CGsmUploadIntegerState::FormatDebugData() const {
    return FormatMessageText("CGsmUploadIntegerState:   State=%s, Delay=%d, HiData=%u, LoData=%u",
                             GetStateDescription().c_str(), m_raw.delay, m_raw.highData, m_raw.lowData);
}

std::string CGsmUploadStatesComplete::FormatDebugData() const { return "CGsmUploadStatesComplete: No Info"; }

std::string CGsmDownloadAckRequest::FormatDebugData() const { return "CGsmDownloadAckRequest:   No Info"; }

CSeqNumber CGsmUploadAck::GetLastGood() const { return LastGoodOf(m_raw.lastGood); }

std::string CGsmUploadAck::FormatDebugData() const {
    // Goes through GetLastGood, so the log shows the number just as callers read it.
    return FormatMessageText("CGsmUploadAck:            LastGood=%05hu", GetLastGood().Extract());
}

CSeqNumber CGsmEndComm::GetLastGood() const { return LastGoodOf(m_raw.lastGood); }

std::string CGsmEndComm::FormatDebugData() const {
    return FormatMessageText("CGsmEndComm:              LastGood=%05hu", GetLastGood().Extract());
}

void CGsmTimeStamp::SetTimeStamp(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                                 std::uint8_t minute, std::uint8_t second) {
    // The braces follow the order of the stored fields, day before month before year, not that of
    // the parameters. 6 December 2025 is stored as 6, 12, 2025. The parts are kept as given,
    // without a range check.
    m_raw.time = {day, month, year, hour, minute, second};
}

std::string CGsmTimeStamp::FormatDebugData() const {
    // An unknown kind is only logged; the text is still built, with "Unknown" as its name. Kind 3
    // is the first to get here.
    if (m_raw.kind >= std::size(kStampKindNames)) {
        CLog::AddToLog(CLog::Error, "CGsmTimeStamp::FormatDebugData() Error getting TimeStamp type");
    }
    return FormatMessageText("CGsmTimeStamp:            ----- %s %s", FixRecordFields::FormatDebugTime(m_raw.time).c_str(),
                             NameOf(kStampKindNames, m_raw.kind));
}

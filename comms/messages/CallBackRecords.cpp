/*
 * Interprets two kinds of logged unit record: calls placed by a unit and trailers seen by their
 * tags. For a call, the raw purpose word is mapped to a purpose, and CallBackEvents::Create turns
 * an emergency into a single SOS event with its UTC, local and received times. For a tag, the time
 * since the previous record is worked out first, and the average speed is built on it. Values that
 * can't be known come out as -1, as a negative number or as an "unknown" code, so callers have to
 * test for them.
 */
#include "comms/messages/CallBackRecords.h"

#include "comms/fleet/UnitEvents.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/RecordTextField.h"
#include "comms/messages/RecordTimes.h"
#include "shared/time/Clock.h"

namespace {

const CMessageClassRegistrations<CGsmDownloadCallBack, CGsmDownloadTrailerTag> s_registrations;

// Covers bits 0 to 23 of the tag word, and doubles as the all-ones id that means no tag.
constexpr std::uint32_t kTagIdMask = 0x00FFFFFF;

}  // namespace

namespace CallBackEvents {

// An unlisted code becomes invalid instead of an ordinary call, and Create then raises nothing for
// it.
NPhoneGlobals::E_CallPurposeType CallPurposeOf(std::uint16_t raw) {
    switch (raw) {
        case kRawCallBack:
            return NPhoneGlobals::eIncomingCall;
        case kRawEmergency:
            return NPhoneGlobals::eIncomingEmergencyCall;
        default:
            return NPhoneGlobals::eInvalidCallPurpose;
    }
}

// Keeps an event from being received before it was raised. If it was raised at 12:05 by the unit's
// clock and it is 12:00 here, 12:05 is used; if raised at 11:50, or at no valid time, 12:00 is
// used.
COleDateTime ReceivedLocalTime(const COleDateTime& raisedLocal) {
    const COleDateTime now = CClock::GetLocalDateTime();
    if (raisedLocal.GetStatus() == COleDateTime::valid && raisedLocal > now) {
        return raisedLocal;
    }
    return now;
}

std::vector<std::unique_ptr<COrbelEvent>> Create(NPhoneGlobals::E_CallPurposeType purpose,
                                                 const COleDateTime& raisedUtc, const std::string& source) {
    if (purpose != NPhoneGlobals::eIncomingEmergencyCall) {
        return {};
    }
    // Converted once and used twice: as the event's local time and for the comparison in
    // ReceivedLocalTime, which works in local time and would go wrong with UTC.
    const COleDateTime raisedLocal = CClock::ConvertSmartlyFromUTCToLocal(raisedUtc);
    const COrbelEventData data(source, raisedUtc, raisedLocal, ReceivedLocalTime(raisedLocal));
    return COrbelEvent::WrapEvent(std::make_unique<COrbelSOSEvent>(data));
}

}  // namespace CallBackEvents

// CGsmDownloadCallBack -------------------------------------------------------

std::string CGsmDownloadCallBack::GetCallPurposeString() const {
    return NPhoneGlobals::FormatDebugCallPurpose(GetCallPurpose());
}

std::vector<std::unique_ptr<COrbelEvent>> CGsmDownloadCallBack::CreateOrbelEvents(IOrbelDoc* doc,
                                                                                   const std::string& source) const {
    (void)doc;
    // Create expects UTC, so the record's time stamp is handed over unconverted.
    return CallBackEvents::Create(GetCallPurpose(), GetTimeStamp(), source);
}

std::string CGsmDownloadCallBack::FormatDebugData() const {
    // Formatted once because the line shows the same time twice, after the sequence number and as
    // Time.
    const std::string time = FixRecordFields::FormatDebugTime(m_raw.time);
    return FormatMessageText(
        "CGsmDownloadCallBack:     %05hu %s UnitId=%hu Reason=%s Reason=%hu DriverId=%u TrailerId=%u Time=%s Rx=%s",
        m_raw.sequence, time.c_str(), m_raw.unitId, GetCallPurposeString().c_str(), m_raw.callPurpose,
        m_raw.driverId, m_raw.trailerId, time.c_str(),
        CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix()).c_str());
}

// CGsmDownloadTrailerTag -----------------------------------------------------

void CGsmDownloadTrailerTag::SetTemplateFields(SGsmTrailerTagRaw& raw) {
    // The base fields are set first, then those of this record. The all-ones tag word reads back
    // as no tag (-1), though its bit 31 also reads as a good battery; the distance reads as 6553.5
    // km until it is filled in.
    CLoggedRecordImpl::SetTemplateFields(raw);
    raw.tagWord = 0xFFFFFFFF;
    raw.distance = 0xFFFF;
}

int CGsmDownloadTrailerTag::GetTrailerTagId() const {
    // The mask drops the battery flag in bit 31 and the bits between. 0x80000123 gives id 0x123,
    // or 291, with the battery good.
    const std::uint32_t id = m_raw.tagWord & kTagIdMask;
    return (id == 0 || id == kTagIdMask) ? -1 : static_cast<int>(id);
}

std::string CGsmDownloadTrailerTag::GetCabRegistration() const {
    return RecordTextField::Read(m_raw.cabRegistration);
}

float CGsmDownloadTrailerTag::GetHoursSinceLastTrailerTagMsg() const {
    return static_cast<float>(RecordTimes::HoursBetween(GetTimeOfPreviousTagMessage(), GetTimeStamp()));
}

float CGsmDownloadTrailerTag::GetAverageSpeedInKph() const {
    // The hours go in unfiltered, so the -1 of an unknown time reaches AverageSpeed and shows as a
    // negative speed, not as a real one.
    return static_cast<float>(RecordTimes::AverageSpeed(GetDistanceInKm(), GetHoursSinceLastTrailerTagMsg()));
}

CGsmDownloadTrailerTag::E_TypeOfTagInfo CGsmDownloadTrailerTag::GetTypeOfTagInfo() const {
    // The stored codes are shifted against the enum: 0 means type 2, 1 means type 0 and 2 means
    // type 1. A plain cast would give the wrong type for all three.
    switch (m_raw.tagInfo) {
        case 0:
            return eTagInfoType2;
        case 1:
            return eTagInfoType0;
        case 2:
            return eTagInfoType1;
        default:
            return eTagInfoUnknown;
    }
}

std::string CGsmDownloadTrailerTag::FormatDebugData() const {
    // A missing tag prints as FFFFFFFF, since -1 is cast to unsigned and %06X sets only a minimum
    // width.
    return FormatMessageText(
        "CGsmDownloadTrailerTag:   %05hu %s TagId=%06X CabReg=%s Batt=%d km=%f kph=%f PrevTime=%s Rx=%s",
        m_raw.sequence, FixRecordFields::FormatDebugTime(m_raw.time).c_str(),
        static_cast<unsigned>(GetTrailerTagId()), GetCabRegistration().c_str(), IsTagTxBatteryOk() ? 1 : 0,
        static_cast<double>(GetDistanceInKm()), static_cast<double>(GetAverageSpeedInKph()),
        FixRecordFields::FormatDebugTime(m_raw.previous).c_str(),
        CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix()).c_str());
}

/*
 * Builds the log records that received SMS leave in a unit's log and turns some of them into
 * events. A constructor fills the raw record field by field and then takes the checksum, so a
 * field changed later needs a new checksum. The position and status records hold their values
 * directly, while the generic ones hold the PDU text and decode it on demand through a small
 * cache. When events are wanted, CreateOrbelEvents works from the stored record and looks up units
 * and geofence names through the document passed in, which may be null for the geofence and
 * tracking lookups made here.
 */
#include "comms/sms/SmsLogRecords.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/CallBackRecords.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordTextField.h"
#include "comms/sms/EventSnippets.h"
#include "comms/sms/SmsTextMessage.h"
#include "comms/sms/SnippetSms.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <cstring>
#include <list>

namespace {

// Nothing else in this file uses this object; its work is done when it is constructed at program
// start. It lists the eight record classes that the header declares, so a new record class belongs
// in the list too.
const CMessageClassRegistrations<CSmsBenefonFix, CSmsBenefonNoFix, CSmsBenefonEmergencyFix, CSmsBenefonStatusNoFix,
                                 CSmsBenefonStatusFix, CSmsBenefonTrackingFix, CSmsUnclassifiedIncoming, CSmsSnippet>
    s_registrations;

// Stands in for a geofence's name when there is no place collection to ask.
const char kUnknownGeofenceName[] = "Unknown";

// The status records' flag bytes and the serial's number and type.
constexpr std::uint8_t kStatusFlags[4] = {1, 1, 0, 1};
// Printed with three digits, so the serial carries "000" here.
constexpr int kStatusSerialNumber = 0;
constexpr char kStatusSerialType = CDisplayMessage::s_chIsIncomingBenefonStatus;

// Tracking types of the phone that name the side of a geofence.
constexpr int kTrackingInside = 1;
constexpr int kTrackingOutside = 2;

std::string DebugTime(const COleDateTime& time)
{
    return NOrbelGlobals::FormatDebugDateTime(time);
}

// The later of two times; the first when the second is not valid.
COleDateTime Later(const COleDateTime& first, const COleDateTime& second)
{
    // The status is tested before the comparison, so an invalid second time is not compared. With
    // 10:00 and 09:58 the result is 10:00; equal times give the first.
    return second.GetStatus() == COleDateTime::valid && second > first ? second : first;
}

// Fed with the tracking type remembered by the unit for the geofence last sent to it, not with the
// type stored in the tracking record. A value of 0, as when no unit was found, gives eUnknown.
CGeofenceEventType::E_GeofenceType TypeOfTracking(int trackingType)
{
    switch (trackingType) {
    case kTrackingInside: return CGeofenceEventType::eInside;
    case kTrackingOutside: return CGeofenceEventType::eOutside;
    default: return CGeofenceEventType::eUnknown;
    }
}

}  // namespace

// ---------------------------------------------------------------- Benefon position records

template <class Derived, std::uint16_t ClassId>
std::string CSmsBenefonFixRecord<Derived, ClassId>::DebugTimeSpeedCourse() const
{
    // The base class depends on the template parameters, so its methods are found only through
    // this->.
    return DebugTime(this->GetTimeStamp()) + ", " + this->GetSpeedKphString(true) + ", " +
           this->GetCourseString(false);
}

// The shared base constructor writes position and battery but no checksum, because the tracking
// record still has fields to add after it. Each derived constructor therefore finishes with the
// update itself.
CSmsBenefonFix::CSmsBenefonFix(const CVehiclePos& position, std::uint8_t battery)
    : CSmsBenefonFixRecord(position, battery)
{
    UpdateCheckSum();
}

std::string CSmsBenefonFix::FormatDebugData() const
{
    return FormatMessageText("CSmsBenefonFix:           %05hu %s Batt=%d%%  Lat=%.6f Long=%.6f", m_raw.sequence,
                             DebugTimeSpeedCourse().c_str(), m_raw.battery, GetLatitude(), GetLongitude());
}

CSmsBenefonEmergencyFix::CSmsBenefonEmergencyFix(const CVehiclePos& position, std::uint8_t battery)
    : CSmsBenefonFixRecord(position, battery)
{
    UpdateCheckSum();
}

std::string CSmsBenefonEmergencyFix::FormatDebugData() const
{
    return "CSmsBenefonEmergencyFix:  " + DebugTimeSpeedCourse();
}

// The document is not needed: the record's own time supplies the moment raised, in UTC and
// converted to local time, and the time received is worked out from that local time.
std::vector<std::unique_ptr<COrbelEvent>> CSmsBenefonEmergencyFix::CreateOrbelEvents(IOrbelDoc* doc,
                                                                                    const std::string& unitId) const
{
    (void)doc;
    const COleDateTime raisedUtc = GetTimeStamp();
    const COleDateTime raisedLocal = CClock::ConvertSmartlyFromUTCToLocal(raisedUtc);
    const COrbelEventData data(unitId, raisedUtc, raisedLocal, CallBackEvents::ReceivedLocalTime(raisedLocal));
    return COrbelEvent::WrapEvent(std::make_unique<COrbelSOSEvent>(data, *this));
}

CSmsBenefonTrackingFix::CSmsBenefonTrackingFix(const CVehiclePos& position, std::uint8_t battery,
                                               const COleDateTime& submitted, const COleDateTime& received,
                                               std::uint8_t trackingType)
    : CSmsBenefonFixRecord(position, battery)
{
    m_raw.trackingType = trackingType;
    SetSubmitTimeStamp(submitted);
    SetReceivedTimeStamp(received);
    // Must come last: the sum covers the tracking type and both times written just above.
    UpdateCheckSum();
}

std::string CSmsBenefonTrackingFix::FormatDebugData() const
{
    return "CSmsBenefonTrackingFix:  " + DebugTimeSpeedCourse();
}

COleDateTime CSmsBenefonTrackingFix::GetSubmitTimeStamp() const
{
    // The field starts at byte 18 of the packed record, which is not a multiple of four, so the
    // value is copied to an aligned local before use.
    const std::uint32_t seconds = m_raw.submitted;  // unaligned in the record
    return CClock::ConvertDWORD2COleDateTime(seconds);
}

COleDateTime CSmsBenefonTrackingFix::GetReceivedTimeStamp() const
{
    const std::uint32_t seconds = m_raw.received;  // unaligned in the record
    return CClock::ConvertDWORD2COleDateTime(seconds);
}

// Leaves the checksum as it was; the caller updates it once its last field is written. The same
// holds for the received time below.
void CSmsBenefonTrackingFix::SetSubmitTimeStamp(const COleDateTime& time)
{
    m_raw.submitted = CClock::ConvertCOleDateTime2DWORD(time);
}

void CSmsBenefonTrackingFix::SetReceivedTimeStamp(const COleDateTime& time)
{
    m_raw.received = CClock::ConvertCOleDateTime2DWORD(time);
}

bool CSmsBenefonTrackingFix::IsGeofenceSMSForwardingRequired(Cint64& placeId, CVehiclePos& position,
                                                             CGeofenceEventType::E_GeofenceType& type) const
{
    // Type 6 still passes and 7 does not. On false the three outputs keep whatever the caller had
    // in them.
    if (!IsGeofenceTrackingType()) {
        return false;
    }
    placeId = Cint64();
    position = GetVehiclePos();
    type = CGeofenceEventType::eUnknown;
    return true;
}

std::vector<std::unique_ptr<COrbelEvent>> CSmsBenefonTrackingFix::CreateOrbelEvents(IOrbelDoc* doc,
                                                                                   const std::string& unitId) const
{
    const COleDateTime raised = GetSubmitTimeStamp();
    // The event is never received before it was raised: a received time that is earlier than the
    // submit time is replaced by the submit time.
    const COleDateTime received = Later(GetReceivedTimeStamp(), raised);

    Cint64 placeId;
    std::int32_t trackingType = 0;
    CVehicleCollection* units = doc != nullptr ? doc->GetVehicleCollection() : nullptr;
    // Without a document, a unit collection or a matching unit, the place stays at its default and
    // the tracking type at 0, and the event is still made, with an unknown type.
    if (const CVehicle* unit = units != nullptr ? units->GetVehicleWithId(unitId) : nullptr) {
        unit->GetLastSentBenefonGeofence(placeId, trackingType);
    }
    std::string name = kUnknownGeofenceName;
    // The fallback name survives only when there is no place collection; otherwise the lookup's
    // answer replaces it, even for a default place id.
    if (CUserPlaceCollection* places = doc != nullptr ? doc->GetUserPlaceCollection() : nullptr) {
        name = places->GetGeofenceName(placeId);
    }
    // The id passed is the unknown constant, so the geofence is identified in the event by its
    // name alone.
    auto event = std::make_unique<COrbelGeofenceEvent>(*this, TypeOfTracking(trackingType), unitId, raised, received,
                                                       name, COrbelGeofenceEvent::s_lUnknownGeofenceID);
    event->SetMoreInfoInitiallyDisplayed();
    return COrbelEvent::WrapEvent(std::move(event));
}

CSmsBenefonNoFix::CSmsBenefonNoFix(const COleDateTime& time, std::uint8_t battery)
{
    SetTimeStamp(time);
    m_raw.battery = battery;
    UpdateCheckSum();
}

std::string CSmsBenefonNoFix::FormatDebugData() const
{
    return FormatMessageText("CSmsBenefonNoFix:         %s, Batt=%d%%", DebugTime(GetTimeStamp()).c_str(),
                             m_raw.battery);
}

// ---------------------------------------------------------------- Benefon status records

template <class Impl>
std::string CSmsBenefonStatusRecord<Impl>::GetStatusCode() const
{
    return RecordTextField::Read(Status().code);
}

template <class Impl>
std::string CSmsBenefonStatusRecord<Impl>::GetStatusMessage() const
{
    return RecordTextField::Read(Status().message);
}

template <class Impl>
std::string CSmsBenefonStatusRecord<Impl>::GetData() const
{
    return RecordTextField::Read(Status().data);
}

template <class Impl>
std::string CSmsBenefonStatusRecord<Impl>::GetSerial() const
{
    // The length is given because the 16 characters have no terminator; reading to a zero would
    // run on into the flags.
    return std::string(Status().serial, sizeof Status().serial);
}

// Fills only the status part. The constructors set the time or position before this call and take
// the checksum after it.
template <class Impl>
void CSmsBenefonStatusRecord<Impl>::Initialise(std::uint8_t battery, const std::string& code,
                                               const std::string& message, const std::string& data)
{
    SSmsBenefonStatusFields& status = Status();
    status.battery = battery;
    RecordTextField::Write(status.code, code, s_nMaxCodeLength);
    RecordTextField::Write(status.message, message, s_nMaxMessageLength);
    RecordTextField::Write(status.data, data, s_nMaxDataLength);
    std::memcpy(status.flags, kStatusFlags, sizeof status.flags);
    status.number = 0;
    const std::string serial =
        CClock::GetUTCCurrentDateTime().Format("%y%m%d%H%M%S") +
        FormatMessageText("%03i%c", kStatusSerialNumber, kStatusSerialType);
    // The serial is 12 digits of date and time, 3 of number and 1 type character, which is exactly
    // 16. The fill keeps a shorter text padded with '0', and the copy is bounded so that a longer
    // one cannot overrun the field.
    std::memset(status.serial, '0', sizeof status.serial);
    std::memcpy(status.serial, serial.data(), std::min(serial.size(), sizeof status.serial));
}

// The prefix has to bring its own trailing space. With "(No Position) ", code "012", message
// "Arrived" and data "Gate 4" the text is "Benefon-Status: (No Position) 012 Arrived Gate 4".
template <class Impl>
std::string CSmsBenefonStatusRecord<Impl>::StatusText(const char* prefix) const
{
    return FormatMessageText("Benefon-Status: %s%s %s %s", prefix, GetStatusCode().c_str(),
                             GetStatusMessage().c_str(), GetData().c_str());
}

// The status methods are defined in this file, while the header's inline GetMessageText calls
// StatusText from wherever it is used. These instantiations supply the code for other files; they
// must stay below the method definitions and name the same base types and class ids as the header.
template class CSmsBenefonStatusRecord<
    CPositionedFixRecord<CSmsBenefonStatusFix, CGsmOneShotLogMessage, SSmsBenefonStatusFixRaw, 704>>;
template class CSmsBenefonStatusRecord<
    CLoggedRecordImpl<CSmsBenefonStatusNoFix, CGsmOneShotLogMessage, SSmsBenefonStatusNoFixRaw, 703>>;

CSmsBenefonStatusFix::CSmsBenefonStatusFix(const CVehiclePos& position, std::uint8_t battery, const std::string& code,
                                           const std::string& message, const std::string& data)
{
    SetVehiclePos(position);
    Initialise(battery, code, message, data);
    UpdateCheckSum();
}

std::string CSmsBenefonStatusFix::FormatDebugData() const
{
    return FormatMessageText("CSmsBenefonFix:           %05hu %s, %s, %s, Text=%s", m_raw.sequence,
                             DebugTime(GetTimeStamp()).c_str(), GetSpeedKphString(true).c_str(),
                             GetCourseString(false).c_str(), GetData().c_str());
}

CSmsBenefonStatusNoFix::CSmsBenefonStatusNoFix(const COleDateTime& time, std::uint8_t battery,
                                               const std::string& code, const std::string& message,
                                               const std::string& data)
{
    SetTimeStamp(time);
    Initialise(battery, code, message, data);
    UpdateCheckSum();
}

std::string CSmsBenefonStatusNoFix::FormatDebugData() const
{
    return FormatMessageText("CCSmsBenefonStatusNoFix:         %s, Battery=%d%%, Text=%s",
                             DebugTime(GetTimeStamp()).c_str(), Status().battery, GetData().c_str());
}

// ---------------------------------------------------------------- generic records

CSmsGenericPduText::CSmsGenericPduText() = default;
// A unique_ptr cannot be copied, so the copy starts with an empty cache and decodes on its first
// request.
CSmsGenericPduText::CSmsGenericPduText(const CSmsGenericPduText&) {}
// Defined here because the header only declares CSmsDeliverPDU, and destroying the unique_ptr
// needs the complete type.
CSmsGenericPduText::~CSmsGenericPduText() = default;

// The target keeps its own cache. If it had decoded text X and its record now holds Y, the next
// GetDecodedText sees the difference and decodes Y.
CSmsGenericPduText& CSmsGenericPduText::operator=(const CSmsGenericPduText&)
{
    return *this;  // the decoded SMS follows the text; see GetDecodedText
}

std::string CSmsGenericPduText::Read(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

bool CSmsGenericPduText::Write(char* field, std::size_t size, const std::string& pdu)
{
    // The first limit makes both generic records refuse 361 characters, although the 362-byte
    // field could hold them. The second protects a field smaller than the limit.
    if (pdu.size() > s_nMaxPduTextLength || pdu.size() > size) {
        return false;
    }
    // Clearing the whole field removes the rest of a longer earlier text, such as the 19-character
    // default, and supplies the terminator where there is room. An empty PDU is accepted and
    // leaves only zeros.
    std::memset(field, 0, size);
    std::memcpy(field, pdu.data(), pdu.size());
    return true;
}

std::string CSmsGenericPduText::GetDecodedText(const std::string& pdu) const
{
    if (pdu.empty()) {
        return {};
    }
    // The text itself is the cache key, so code that changes the record's field need not tell the
    // cache.
    if (!m_decoded || m_decodedFrom != pdu) {
        m_decoded = std::make_unique<CSmsDeliverPDU>(pdu, CClock::GetLocalDateTime());
        // Set only after decoding succeeded; if the construction throws, the old decoding and its
        // key still belong together.
        m_decodedFrom = pdu;
    }
    return m_decoded->GetDecodedAsText();
}

// Leaves the checksum to the derived constructor, since the snippet record may still replace the
// time stamp with that of a position.
template <class Impl>
CSmsGenericRecord<Impl>::CSmsGenericRecord(const std::string& pdu)
{
    CSmsGenericPduText::Write(this->m_raw.pdu, sizeof this->m_raw.pdu, pdu);
    this->SetTimeStamp(CClock::GetUTCCurrentDateTime());
}

CSmsUnclassifiedIncoming::CSmsUnclassifiedIncoming(const std::string& pdu) : CSmsGenericRecord(pdu)
{
    UpdateCheckSum();
}

std::string CSmsUnclassifiedIncoming::FormatDebugData() const
{
    return FormatMessageText("CSmsUnclassifiedIncoming: %s, '%s'", DebugTime(GetTimeStamp()).c_str(),
                             GetDecodedSMSText().c_str());
}

CSmsSnippet::CSmsSnippet(const std::string& pdu, const CVehicle* unit) : CSmsGenericRecord(pdu)
{
    if (unit != nullptr) {
        // The table is copied from the unit once; copies of this record then share that one
        // constant table.
        m_crossReference = std::make_shared<const CGeofenceCrossReference>(unit->GetGeofenceCrossReference());
    }
    std::list<WORD> geofenceEvents;  // read again when the events are made
    // Can already decode here, because the base constructor has stored the PDU in the record. The
    // results go into members, not into the raw record.
    CSnippetContainerSMS::GetInfoFromUserData(GetDecodedSMSText(), m_strSender, m_dwEventMap, m_position,
                                              m_firstEventTime, geofenceEvents);
    // Without a position in the text, the time stamp set by the base constructor stays.
    if (m_position.IsInitialised()) {
        SetVehiclePos(m_position);
    }
    UpdateCheckSum();
}

std::string CSmsSnippet::FormatDebugData() const
{
    return FormatMessageText("CSmsSnippet               %05hu %s, '%s'", m_raw.sequence,
                             DebugTime(GetTimeStamp()).c_str(), GetDecodedSMSText().c_str());
}

// Tries the full id from the unit's cross reference first, and the short id as a place id if that
// gives no name. Without a cross reference the first lookup uses a default id. The result can be
// empty if neither lookup finds a name.
std::string CSmsSnippet::GeofenceName(IOrbelDoc* doc, int shortId) const
{
    CUserPlaceCollection* places = doc != nullptr ? doc->GetUserPlaceCollection() : nullptr;
    if (places == nullptr) {
        return kUnknownGeofenceName;
    }
    const Cint64 fullId = m_crossReference ? m_crossReference->GetFullGeofenceId(shortId) : Cint64();
    std::string name = places->GetGeofenceName(fullId);
    if (name.empty()) {
        name = places->GetGeofenceName(static_cast<long>(shortId));
    }
    return name;
}

std::vector<std::unique_ptr<COrbelEvent>> CSmsSnippet::CreateOrbelEvents(IOrbelDoc* doc,
                                                                        const std::string& unitId) const
{
    std::vector<std::unique_ptr<COrbelEvent>> events;
    const std::string text = GetDecodedSMSText();

    std::string sender;
    DWORD eventMap = 0;
    CVehiclePos position;
    COleDateTime firstEventTime;
    std::list<WORD> geofenceEvents;
    // The text is read again because the constructor dropped its list of geofence events; locals
    // are used since this method is const.
    CSnippetContainerSMS::GetInfoFromUserData(text, sender, eventMap, position, firstEventTime, geofenceEvents);
    for (const WORD eventId : geofenceEvents) {
        const int category = CGsmDownloadRTEvents::GetEventCategoryByEventId(eventId);
        // Ids of other categories are passed over here.
        if (category != CGsmDownloadRTEvents::eCategoryGeofenceEntered &&
            category != CGsmDownloadRTEvents::eCategoryGeofenceLeft) {
            continue;
        }
        const auto type = category == CGsmDownloadRTEvents::eCategoryGeofenceEntered ? CGeofenceEventType::eEntered
                                                                                      : CGeofenceEventType::eLeft;
        const int shortId = CGsmDownloadRTEvents::GetGeofenceIDbyEventID(eventId);
        const COleDateTime received = Later(CClock::GetUTCCurrentDateTime(), m_firstEventTime);
        // The geofence events of one SMS share the first-event time as the time raised, as the
        // list holds ids without times.
        auto event = std::make_unique<COrbelGeofenceEvent>(*this, type, unitId, firstEventTime, received,
                                                           GeofenceName(doc, shortId), shortId);
        event->SetMoreInfoInitiallyDisplayed();
        events.push_back(std::move(event));
    }

    CSnippetCollection snippets;
    // A separate pass over the same text, so these events follow the geofence events whatever
    // their place in the SMS.
    CSnippetContainerSMS::CreateSnippetsFromUserData(doc, text, snippets);
    for (const auto& snippet : snippets) {
        // A snippet may give no event, and a null one is not added to the result.
        if (auto event = snippet->CreateOrbelEvent(unitId, this)) {
            events.push_back(std::move(event));
        }
    }
    return events;
}

/*
 * Reads received snippet texts into event maps, positions, first-event times and snippet objects,
 * and wraps received SMS in log records. CSmsSnippetWalker finds the sender, then hands out one
 * SSmsSnippet per call to Next, from which the two container readers pick fields by byte offset.
 * GetInfoFromUserData fills the summary that the container keeps from construction on, while
 * CreateSnippetsFromUserData makes a separate walk and appends to a collection. Neither walk
 * shares state with the other, so they can run in any order.
 */
#include "comms/sms/SnippetSms.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/RealTimeEventCollection.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/sms/EventSnippets.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsToteValues.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"

namespace {

// Nothing refers to these objects by name; constructing them during static initialisation is their
// whole effect.
const NDynamicCreation::CFactoryRegistration<CSnippetContainerSMS> s_snippetFactory;
const NDynamicCreation::CFactoryRegistration<CFalcomSteppAlarmSMS> s_alarmFactory;
const NDynamicCreation::CFactoryRegistration<CUnclassifiedTextSMS> s_unclassifiedFactory;
const NDynamicCreation::CFactoryRegistration<CTolvinWhereRequestSMS> s_whereFactory;
const NDynamicCreation::CFactoryRegistration<CTolvinHereReplySMS> s_hereFactory;

// Byte offsets inside a snippet.
constexpr int kTimeOffset = 2;
// Each snippet type lays out its own fields after the 6-byte header, so several offsets coincide.
// The position is the longest type: its heading fills bytes 16 and 17, which is why 18 bytes are
// enough.
constexpr int kLatitudeOffset = 6;
constexpr int kLongitudeOffset = 10;
constexpr int kSpeedOffset = 14;
constexpr int kHeadingOffset = 16;
constexpr int kEventIdOffset = 6;
constexpr int kLowLimitOffset = 6;
constexpr int kHighLimitOffset = 8;
constexpr int kAlarmOffset = 10;
constexpr int kSensorOffset = 12;

constexpr std::int16_t kNoTemperature = 0x7FFF;
// Negative, so it can't be a real Kelvin value; ClassifyTemperatureAlarm likewise takes a negative
// limit as not set.
constexpr double kNoKelvin = -1.0;
constexpr double kHundredths = 0.01;

// Event ids that set the bits 0-7 of the event map: a pair from 0x3000 on
// and a single id from 0x3100 on per bit.
constexpr WORD kPairedMapBase = 0x3000;
constexpr WORD kSingleMapBase = 0x3100;
constexpr int kMapBits = 8;
constexpr DWORD kCategory3Bit = 1u << 29;
constexpr DWORD kCategory4Bit = 1u << 30;
constexpr DWORD kGeofenceBits = kCategory3Bit | kCategory4Bit;

const char kNoEventName[] = "Name not available";

}  // namespace

const std::string CSnippetContainerSMS::s_strResponseCode = "<EVT";
const std::string CTolvinWhereRequestSMS::s_strResponseCode = "<WHE";

// ---------------------------------------------------------------- walk

DWORD SSmsSnippet::GetDword(int offset) const
{
    // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as a plain
    // int, would reach the sign bit.
    return static_cast<DWORD>(bytes[offset]) << 24 | static_cast<DWORD>(bytes[offset + 1]) << 16 |
           static_cast<DWORD>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

WORD SSmsSnippet::GetWord(int offset) const
{
    return static_cast<WORD>(bytes[offset] << 8 | bytes[offset + 1]);
}

COleDateTime SSmsSnippet::GetTime() const
{
    COleDateTime time;
    CSnippetContainerSMS::ConvertRawTimeStamp(GetDword(kTimeOffset), time);
    return time;
}

// The walker keeps a reference to the text, so the text must outlive it. For "<EVT123+4912_01" the
// separator is at 12, the sender is "+4912" and the walk starts at 13.
CSmsSnippetWalker::CSmsSnippetWalker(const std::string& text) : m_text(text)
{
    const std::size_t separator = text.find('_', s_nSenderStart);
    if (separator == std::string::npos) {
        return;  // snippets from the start of the text
    }
    if (separator > s_nSenderStart) {
        m_sender = text.substr(s_nSenderStart, separator - s_nSenderStart);
    }
    m_position = separator + 1;
}

// Moves on two characters even past the end, so a truncated snippet is completed with zeros and
// the following Next call reports the end. "4G" reads as 0x40.
BYTE CSmsSnippetWalker::ReadByte()
{
    auto nibble = [this](std::size_t at) {
        const int value = at < m_text.size() ? CSmsHexReader::HexValue(m_text[at]) : 0;
        return value < 0 ? 0 : value;
    };
    const BYTE value = static_cast<BYTE>(nibble(m_position) << 4 | nibble(m_position + 1));
    m_position += 2;
    return value;
}

bool CSmsSnippetWalker::Next(SSmsSnippet& snippet)
{
    if (m_position >= m_text.size()) {
        return false;
    }
    // Cleared each time so that a short snippet can't show bytes of the one before it.
    snippet = SSmsSnippet();
    for (int i = 0; i < SSmsSnippet::s_nHeaderLength; ++i) {
        snippet.bytes[i] = ReadByte();
    }
    const int length = snippet.GetLength();
    if (length > SSmsSnippet::s_nMaxLength) {
        // The length counts the header, which is already consumed. A length of 20 skips another 28
        // characters, 40 in all; the position may land beyond the text, which the check at the top
        // of Next handles.
        m_position += 2u * static_cast<std::size_t>(length - SSmsSnippet::s_nHeaderLength);
        snippet.skipped = true;
        return true;
    }
    // A length below 6 adds nothing here, and the limit of 18 checked above keeps the index inside
    // the array.
    for (int i = SSmsSnippet::s_nHeaderLength; i < length; ++i) {
        snippet.bytes[i] = ReadByte();
    }
    return true;
}

// ---------------------------------------------------------------- snippet container

CSnippetContainerSMS::CSnippetContainerSMS(const CSmsDeliverPDU* received) : TSmsLeaf(received)
{
    std::string sender;
    // Filled only because the reader asks for a list; the container itself keeps just the category
    // bits in the map.
    std::list<WORD> geofenceEvents;
    GetInfoFromUserData(GetDecodedAsText(), sender, m_eventMap, m_position, m_firstEventTime, geofenceEvents);
    TakeSenderNamedInText(sender);
}

bool CSnippetContainerSMS::GetInfoFromUserData(const std::string& text, std::string& sender, DWORD& eventMap,
                                               CVehiclePos& pos, COleDateTime& firstEventTime,
                                               std::list<WORD>& geofenceEvents)
{
    CSmsSnippetWalker walker(text);
    sender = walker.GetSender();
    // The other results are reset before the walk, but geofenceEvents is only appended to, so pass
    // an empty list to get this text's ids alone.
    eventMap = 0;
    pos = CVehiclePos();
    firstEventTime = COleDateTime();
    bool eventSeen = false;
    SSmsSnippet snippet;
    while (walker.Next(snippet)) {
        if (snippet.skipped) {
            continue;
        }
        switch (snippet.GetType()) {
        case SSmsSnippet::ePosition:
            // Each position snippet replaces the one before. The casts to signed keep negative
            // coordinates negative.
            ConvertFixPosition(static_cast<std::int32_t>(snippet.GetDword(kLatitudeOffset)),
                               static_cast<std::int32_t>(snippet.GetDword(kLongitudeOffset)),
                               snippet.GetWord(kSpeedOffset), snippet.GetWord(kHeadingOffset), snippet.GetTime(), pos);
            break;
        case SSmsSnippet::eEvent: {
            const WORD id = snippet.GetWord(kEventIdOffset);
            AddToEventMap(id, eventMap);
            if (CGsmDownloadRTEvents::IsGeofenceEvent(id)) {
                geofenceEvents.push_back(id);
            }
            // First means first in the text, not the earliest time. A flag is used because a time
            // value alone could not tell whether an event was already seen.
            if (!eventSeen) {
                firstEventTime = snippet.GetTime();
                eventSeen = true;
            }
            break;
        }
        default:
            break;  // temperature alarms and unknown types carry nothing here
        }
    }
    return true;
}

int CSnippetContainerSMS::CreateSnippetsFromUserData(IOrbelDoc* doc, const std::string& text,
                                                     CSnippetCollection& snippets)
{
    const CRealTimeEventCollection* names = doc != nullptr ? doc->GetRealTimeEventCollection() : nullptr;
    CSmsSnippetWalker walker(text);
    SSmsSnippet snippet;
    int appended = 0;
    while (walker.Next(snippet)) {
        if (snippet.skipped) {
            continue;
        }
        if (snippet.GetType() == SSmsSnippet::eEvent) {
            const WORD id = snippet.GetWord(kEventIdOffset);
            // Geofence events are left out and not counted here; GetInfoFromUserData delivers
            // their ids instead.
            if (CGsmDownloadRTEvents::IsGeofenceEvent(id)) {
                continue;
            }
            snippets.Add(std::make_unique<CSnippetSimple>(snippet.GetTime(), id,
                                                          names != nullptr ? names->GetEventName(id) : kNoEventName));
            ++appended;
        } else if (snippet.GetType() == SSmsSnippet::eTemperatureAlarm) {
            const auto raw = [&snippet](int offset) { return static_cast<std::int16_t>(snippet.GetWord(offset)); };
            // The alarm temperature is passed first although it follows both limits in the bytes.
            snippets.Add(std::make_unique<CSnippetTempalm>(
                snippet.GetTime(), ConvertRawTemperature2Kelvin(raw(kAlarmOffset)),
                ConvertRawTemperature2Kelvin(raw(kLowLimitOffset)), ConvertRawTemperature2Kelvin(raw(kHighLimitOffset)),
                snippet.bytes[kSensorOffset]));
            ++appended;
        }
    }
    return appended;
}

bool CSnippetContainerSMS::DoesContainGeofenceSnippet(DWORD map)
{
    return (map & kGeofenceBits) != 0;
}

// Not the opposite of DoesContainGeofenceSnippet: a map with bits 0 and 29 satisfies both, and an
// empty map neither.
bool CSnippetContainerSMS::DoesContainNonGeofenceSnippet(DWORD map)
{
    return (map & ~kGeofenceBits) != 0;
}

// Ids 0x3000 to 0x300F share a bit per pair, so 0x3004 and 0x3005 both set bit 2, as does the
// single id 0x3102. The category is tested separately and may add bit 29 or 30; an id that fits no
// case leaves the map unchanged.
void CSnippetContainerSMS::AddToEventMap(WORD eventId, DWORD& map)
{
    if (eventId >= kPairedMapBase && eventId < kPairedMapBase + 2 * kMapBits) {
        map |= 1u << ((eventId - kPairedMapBase) / 2);
    }
    if (eventId >= kSingleMapBase && eventId < kSingleMapBase + kMapBits) {
        map |= 1u << (eventId - kSingleMapBase);
    }
    switch (CGsmDownloadRTEvents::GetEventCategoryByEventId(eventId)) {
    case 3: map |= kCategory3Bit; break;
    case 4: map |= kCategory4Bit; break;
    default: break;
    }
}

void CSnippetContainerSMS::ConvertFixPosition(std::int32_t latitude, std::int32_t longitude, WORD speed, WORD heading,
                                              const COleDateTime& time, CVehiclePos& out)
{
    // The position takes longitude before latitude, the reverse of this method's parameters.
    // Scaling to radians has to precede the conversion to degrees.
    out = CVehiclePos(NOrbelMetrics::RadiansToDegrees(NOrbelMetrics::CorrectLongLatScale(longitude)),
                      NOrbelMetrics::RadiansToDegrees(NOrbelMetrics::CorrectLongLatScale(latitude)), speed, heading,
                      time);
}

void CSnippetContainerSMS::ConvertRawTimeStamp(DWORD seconds, COleDateTime& out)
{
    out = CClock::ConvertDWORD2COleDateTime(seconds);
}

double CSnippetContainerSMS::ConvertRawTemperature2Kelvin(std::int16_t raw)
{
    // Tested before scaling, since 0x7FFF would otherwise pass as 327.67 degrees Celsius. An
    // ordinary raw value of 2150 is 21.5 degrees, or 294.65 Kelvin.
    if (raw == kNoTemperature) {
        return kNoKelvin;
    }
    return NOrbelMetrics::ConvertCelsiusToKelvin(raw * kHundredths);
}

int CSnippetContainerSMS::GetCallCompletionForToteView() const
{
    // One geofence event is enough to decide the value, whatever other events the text holds.
    return DoesContainGeofenceSnippet(m_eventMap) ? NSmsTote::eGeofenceWarningSmsReceived : NSmsTote::eSmsReceivedOk;
}

MessagePtr CSnippetContainerSMS::CreateOrbelMessageWrapper(const CVehicle* unit) const
{
    return MakeMessage<CSmsSnippet>(GetPDU(), unit);
}

// ---------------------------------------------------------------- others

MessagePtr CUnclassifiedTextSMS::CreateOrbelMessageWrapper(const CVehicle*) const
{
    // The unit is ignored; the record is made from the PDU text alone.
    return MakeMessage<CSmsUnclassifiedIncoming>(GetPDU());
}

bool CFalcomSteppAlarmSMS::RecogniseFromSMSText(const std::string& text)
{
    return text.find("$GPRMC") != std::string::npos && text.find("$GPIOP") != std::string::npos;
}

MessagePtr CFalcomSteppAlarmSMS::CreateOrbelMessageWrapper(const CVehicle* unit) const
{
    return MakeMessage<CFalcomSteppAlarm>(this, CClock::GetUTCCurrentDateTime(), unit);
}

int CFalcomSteppAlarmSMS::GetCallCompletionForToteView() const
{
    return NSmsTote::eAlarmEventSmsReceived;
}

CTolvinHereReplySMS::CTolvinHereReplySMS(const std::string& number, const std::string& unitId,
                                         const std::string& text)
    : TSmsLeaf(number, text, e7BitDefaultAlphabet)
{
    // The number is the destination, while the unit id becomes the caller id and so part of GetId.
    SetCallerId(unitId);
}

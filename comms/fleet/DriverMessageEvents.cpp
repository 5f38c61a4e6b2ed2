/*
 * Records driver messages in both directions as history events and writes their rich-text
 * descriptions. A received event settles its message text once, in its constructor, and stores
 * that text, so later preset changes do not alter it. Asking for its description marks it read,
 * which then shows in GetMoreInfoText and is saved by Serialize. Both descriptions share one
 * opening, after which each event adds its own times.
 */
#include "comms/fleet/DriverMessageEvents.h"

#include "comms/sms/DriverPresets.h"

namespace {

const NDynamicCreation::CFactoryRegistration<COrbelInCabMsgReceivedEvent> s_receivedFactory;
const NDynamicCreation::CFactoryRegistration<COrbelInCabMsgSentEvent> s_sentFactory;

constexpr std::int16_t kVersionWithReadState = 2;
constexpr const char* kNewMark = "** NEW **  ";
constexpr std::string_view kReceivedTitle = R"(\plain\f2\fs48\cf3 'Received Driver Message'\par)";
constexpr std::string_view kSentTitle = R"(\plain\f2\fs48\cf3 'Sent Driver Message'\par)";
constexpr std::string_view kFromVehicle = R"(\plain\f5\fs24\cf0 from vehicle:)";
constexpr std::string_view kToVehicle = R"(\plain\f5\fs24\cf0 to vehicle:)";
constexpr std::string_view kSentAt = R"(\plain\f5\fs24\cf0 Sent at:\par)";
constexpr std::string_view kReceivedAt = R"(\plain\f5\fs24\cf0 Received at:\par)";

// Heading, title, the vehicle and the quoted message: the start of both
// driver-message descriptions (a sent message has a blank line more before
// the message).
std::string MessageDescriptionStart(std::string_view title, std::string_view direction, const std::string& vehicle,
                                    bool blankLineBeforeMessage, const std::string& message)
{
    std::string rtf(EventRtf::kHeader);
    rtf.append(COrbelInfoEvent::kHeading).append(title).append(EventRtf::kParagraphEnd).append(direction);
    rtf.append(EventRtf::kParagraphEnd).append(EventRtf::kLargeBlueRun).append(EventRtf::Escape(vehicle));
    rtf.append(EventRtf::kParagraphEnd);
    if (blankLineBeforeMessage) {
        rtf.append(EventRtf::kParagraphEnd);
    }
    rtf.append("\"").append(EventRtf::Escape(message)).append("\"");
    // The opening stops at the "Sent at:" label, so the caller must append the sending time next.
    rtf.append(EventRtf::kParagraphEnd).append(EventRtf::kParagraphEnd).append(kSentAt);
    return rtf;
}

}  // namespace

// --- received ---

COrbelInCabMsgReceivedEvent::COrbelInCabMsgReceivedEvent(const COrbelEventData& data, const std::string& reference,
                                                         std::uint8_t presetIndex, const std::string& receivedText)
    : TOrbelEventImpl(data), m_strReferenceText(reference)
{
    CDriverPresetCollection presets;
    CDriverPresetCollection::ObtainFromMainWindow(presets);  // no window: no presets
    const std::string presetText = presets.GetPreset(presetIndex).GetPresetText();
    // Compares only as many characters of the preset as were received. With the preset "Return to
    // base", "Return" gives the whole preset, while "Return home" gives s_szUnrecognised. A
    // received text longer than the preset does not match either.
    m_strMessageText = presetText.compare(0, receivedText.size(), receivedText) == 0 ? presetText : s_szUnrecognised;
}

std::string COrbelInCabMsgReceivedEvent::GetMoreInfoText() const
{
    return (m_bMessageRead ? "" : kNewMark) + m_strMessageText;
}

std::string COrbelInCabMsgReceivedEvent::GetRTFDescription() const
{
    // Producing the text counts as reading it, whatever the caller wants it for. The change is in
    // memory only until the event is next serialized.
    NotifyToteMessageRead();
    std::string rtf = MessageDescriptionStart(kReceivedTitle, kFromVehicle, GetSource(), false, m_strMessageText);
    rtf += GetRTFForDateTime(GetEventRaisedTimestamp());
    rtf.append(kReceivedAt);
    return rtf + GetRTFForDateTime(GetEventReceivedTimestamp());
}

CPersistent::eError COrbelInCabMsgReceivedEvent::Serialize(CPersistentStore& store, eDirection direction)
{
    // The base part comes first in the record, and the read state follows it. After a failure
    // there is nothing sensible to read or write, so the error goes straight back.
    const eError result = TOrbelEventImpl::Serialize(store, direction);
    if (result != eSuccess) {
        return result;
    }
    // A record older than version 2 ends here. Reading on would take bytes that are not this
    // event's, so the state is set without touching the store. Saving skips this branch and writes
    // the state each time.
    if (direction == eLoad && GetLoadedVersion() < kVersionWithReadState) {
        m_bMessageRead = true;
        return eSuccess;
    }
    // Starts with the current state, which is what a save writes; a load replaces it.
    bool read = m_bMessageRead;
    const eError readState = PersistentFields::Serialize(store, direction, read);
    m_bMessageRead = read;
    return readState;
}

// --- sent ---

COrbelInCabMsgSentEvent::COrbelInCabMsgSentEvent(const COleDateTime& sentUtc, const std::string& vehicle,
                                                 const std::string& reference, const std::string& message)
    : TOrbelEventImpl(*COrbelEventData::CreateBaseStationEventData(sentUtc)),
      m_strVehicle(vehicle),
      m_strMessageText(message),
      m_strReferenceText(reference)
{
}

std::string COrbelInCabMsgSentEvent::GetRTFDescription() const
{
    // The vehicle comes from the event's own field, because the event data is made for the base
    // station. There is one time here, the raised time, which was given as the sending time.
    return MessageDescriptionStart(kSentTitle, kToVehicle, m_strVehicle, true, m_strMessageText) +
           GetRTFForDateTime(GetEventRaisedTimestamp());
}

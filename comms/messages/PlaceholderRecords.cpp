#include "comms/messages/PlaceholderRecords.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/MsgDiscriminator.h"

namespace {

const CMessageClassRegistrations<CGsmDownloadUnknown, CGsmDownloadNotPermitted, CGsmDownloadBad> s_registrations;

// Registers the invalid-time-stamp placeholder and hands its maker to the
// frame factory for as long as the library is loaded.
class CPlaceholderMakerRegistration {
public:
    // m_class is a member and so is constructed before this body runs: the class is registered by
    // the time the factory can call the maker.
    CPlaceholderMakerRegistration() {
        CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker(&CGsmInvalidDateTime::MakePlaceholder);
    }
    // The body runs before m_class is destroyed, so the maker is withdrawn ahead of the class
    // registration.
    ~CPlaceholderMakerRegistration() { CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker(nullptr); }
    // Destroying a copy would clear the maker while the original still stands.
    CPlaceholderMakerRegistration(const CPlaceholderMakerRegistration&) = delete;
    CPlaceholderMakerRegistration& operator=(const CPlaceholderMakerRegistration&) = delete;

private:
    CMessageClassRegistration<CGsmInvalidDateTime> m_class;
};
const CPlaceholderMakerRegistration s_placeholderRegistration;

struct SReasonName {
    std::uint16_t reason;
    const char* text;
};
constexpr SReasonName kReasonNames[] = {
    {CGsmDownloadNotPermitted::eUnknown, "Unknown"},
    {CGsmDownloadNotPermitted::eSecondaryBase, "Secondary Base"},
    {CGsmDownloadNotPermitted::eDamagedData, "Damaged Data"},
};

std::string RadixText(const CMessage& record) {
    return CSeqNumber::FormatRadixForDebugOutput(record.GetSequencingRadix());
}

}  // namespace

// CGsmInvalidDateTime --------------------------------------------------------

MessagePtr CGsmInvalidDateTime::MakePlaceholder(const CSeqNumber& sequence, const COleDateTime& stamp) {
    return MakeMessage<CGsmInvalidDateTime>(sequence, stamp);
}

std::string CGsmInvalidDateTime::FormatDebugData() const {
    // Reads m_raw.time and not GetTimeStamp, which this class overrides to ignore the record's
    // date.
    return FormatMessageText("CGsmInvalidDateTime:      %05hu %s Rx=%s", m_raw.sequence,
                             FixRecordFields::FormatDebugTime(m_raw.time).c_str(), RadixText(*this).c_str());
}

// CGsmDownloadUnknown --------------------------------------------------------

std::string CGsmDownloadUnknown::FormatDebugData() const {
    return FormatMessageText("CGsmDownloadUnknown:      %05hu %s", m_raw.sequence,
                             FixRecordFields::FormatDebugTime(m_raw.time).c_str());
}

// CGsmDownloadNotPermitted ---------------------------------------------------

std::string CGsmDownloadNotPermitted::GetReasonString() const {
    // The reason is a raw number and may match no entry: 1 gives "Secondary Base", while 3 runs
    // through the loop to the text below it.
    for (const SReasonName& entry : kReasonNames) {
        if (entry.reason == m_raw.reason) {
            return entry.text;
        }
    }
    return "Invalid reason from remote";
}

std::string CGsmDownloadNotPermitted::FormatDebugData() const {
    return FormatMessageText("CGsmDownloadNotPermitted: %05hu %s Rx=%s Reason: %s Original MsgType: %d", m_raw.sequence,
                             FixRecordFields::FormatDebugTime(m_raw.time).c_str(), RadixText(*this).c_str(),
                             GetReasonString().c_str(), m_raw.originalType);
}

// CGsmDownloadBad ------------------------------------------------------------

std::string CGsmDownloadBad::FormatDebugData() const {
    // SGsmDownloadBadRaw has no time field, so only the sequence number and radix are shown.
    return FormatMessageText("CGsmDownloadBad:          %05hu %s", m_raw.sequence, RadixText(*this).c_str());
}

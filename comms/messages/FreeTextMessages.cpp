/*
 * Builds, reads and prints the two free-text records, which share one template whose parameters
 * are the text size and the class id. A new record goes through Initialise, which starts from the
 * class's template bytes and then writes the fields and the serial. The date-time block is
 * separate from the serial and gets a value through SetTimeStamp. The SMS record also keeps its
 * whole text and its serial beside the raw bytes, and its debug line prefers those copies to the
 * fields.
 */
#include "comms/messages/FreeTextMessages.h"

#include <algorithm>
#include <cstring>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordText.h"
#include "shared/time/Clock.h"

// The struct is the stored byte layout, so a resized or moved field must fail here. For 111 text
// bytes: text at 32, one reserved byte at 143, time at 144, spare at 151 and a 4-byte tail from
// 152, which makes 156.
static_assert(sizeof(SFreeTextRaw<111>) == 156 && offsetof(SFreeTextRaw<111>, time) == 144);
static_assert(sizeof(SFreeTextRaw<161>) == 206 && offsetof(SFreeTextRaw<161>, time) == 194);
static_assert(offsetof(SFreeTextRaw<111>, responseMask) == 28 && offsetof(SFreeTextRaw<111>, text) == 32);

namespace {

// Not read again below; it is here for the work its constructor does during static initialisation.
const CMessageClassRegistrations<CGsmUploadInCabFreeText, CSmsUnclassifiedOutgoing> s_registrations;

constexpr char kResponseRequiredDigit = '0';
constexpr char kUnclassifiedDigit = '7';
constexpr unsigned kPresetSlots = 32;

}  // namespace

// CFreeTextRecord ------------------------------------------------------------

template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
std::string CFreeTextRecord<Derived, TextSize, ClassId>::GetText() const {
    // The this-> is required: m_raw lives in a base that depends on the template parameters, so a
    // bare name would not be found.
    return RecordText::Read(this->m_raw.text);
}

template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
std::string CFreeTextRecord<Derived, TextSize, ClassId>::GetSerial() const {
    return RecordText::Read(this->m_raw.serial);
}

template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
void CFreeTextRecord<Derived, TextSize, ClassId>::SetTimeStamp(int year, int month, int day, int hour, int minute,
                                                              int second) {
    FixRecordFields::SetFields(this->m_raw.time, year, month, day, hour, minute, second);
}

template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
void CFreeTextRecord<Derived, TextSize, ClassId>::Initialise(const std::string& text, bool urgent,
                                                            std::uint32_t responseMask, bool bySMS, int counter,
                                                            char typeDigit) {
    // Must come first, because it replaces the whole record, including a time set earlier.
    this->m_raw = Impl::Template();
    // The stored byte is inverted: 0 means urgent.
    this->m_raw.notUrgent = urgent ? 0 : 1;
    RecordText::Store(this->m_raw.text, text, kMaxTextLength);
    this->m_raw.partNumber = 1;
    this->m_raw.totalParts = 1;
    // 12 characters of time plus 3 of counter and 1 type digit fill the 16-byte field exactly;
    // counter 7 with digit '7' ends in "0077". Keep counters within 0-999, since a fourth digit
    // would push the type digit out of the field.
    const std::string serial = CClock::GetUTCCurrentDateTime().Format("%y%m%d%H%M%S") +
                               FormatMessageText("%03i%c", counter, typeDigit);
    // Copies without a terminating zero, as the field has no room for one.
    std::memcpy(this->m_raw.serial, serial.data(), std::min(serial.size(), sizeof this->m_raw.serial));
    this->m_raw.deliveredBySMS = bySMS ? 1 : 0;
    this->m_raw.responseMask = responseMask;
}

template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
std::string CFreeTextRecord<Derived, TextSize, ClassId>::FormatFreeTextDebugData(const std::string& serial,
                                                                                 const std::string& text) const {
    // Serial and text come in as arguments so that the SMS record can pass its kept copies; time
    // and mask are read from the record.
    return NOrbelGlobals::FormatDebugClassName("CGsmUploadInCabFreeText") +
           FormatMessageText("%s %s '%s' dwResponseMask=%04X",
                             FixRecordFields::FormatDebugTime(this->m_raw.time).c_str(), serial.c_str(),
                             text.c_str(), this->m_raw.responseMask);
}

// The header declares these instantiations extern, so the member code is generated here. Member
// definitions must stay above these lines.
template class CFreeTextRecord<CGsmUploadInCabFreeText, 111, 802>;
template class CFreeTextRecord<CSmsUnclassifiedOutgoing, 161, 902>;

// CGsmUploadInCabFreeText ----------------------------------------------------

std::uint32_t CGsmUploadInCabFreeText::MaskOfResponses(const std::vector<unsigned>& responses) {
    std::uint32_t mask = 0;
    for (unsigned response : responses) {
        // Repeated numbers set the same bit, and 33 lands on bit 1 like preset 1. The list {0, 2,
        // 5} gives 1 + 4 + 32 = 0x25; an empty list gives 0.
        mask |= 1u << (response % kPresetSlots);
    }
    return mask;
}

CGsmUploadInCabFreeText::CGsmUploadInCabFreeText(const std::string& text, bool urgent,
                                                 const std::vector<unsigned>& responses, bool bySMS, int counter)
    : CGsmUploadInCabFreeText(text, urgent, MaskOfResponses(responses), bySMS, counter) {}

CGsmUploadInCabFreeText::CGsmUploadInCabFreeText(const std::string& text, bool urgent, std::uint32_t responseMask,
                                                 bool bySMS, int counter) {
    Initialise(text, urgent, responseMask, bySMS, counter, kResponseRequiredDigit);
}

std::string CGsmUploadInCabFreeText::FormatDebugData() const {
    return FormatFreeTextDebugData(GetSerial(), GetText());
}

bool CGsmUploadInCabFreeText::AddToTextLog(std::string caller) const {
    // The time passed is that of the date-time block, not of the serial.
    return AppendStandardTextLogLine("CGsmUploadInCabFreeText", GetTimeStamp(), caller);
}

// CSmsUnclassifiedOutgoing ---------------------------------------------------

CSmsUnclassifiedOutgoing::CSmsUnclassifiedOutgoing(const std::string& text) : m_strText(text) {
    // Has to run before GetSerial, which reads the field that this call fills. The record holds at
    // most 160 characters of the text, while m_strText keeps all of it.
    Initialise(text, true, 0, true, kSerialCounter, kUnclassifiedDigit);
    m_strSerial = GetSerial();
}

std::string CSmsUnclassifiedOutgoing::KeptSerial() const { return m_strSerial.empty() ? GetSerial() : m_strSerial; }

std::string CSmsUnclassifiedOutgoing::KeptText() const { return m_strText.empty() ? GetText() : m_strText; }

std::string CSmsUnclassifiedOutgoing::FormatDebugData() const {
    return FormatFreeTextDebugData(KeptSerial(), KeptText());
}

/*
 * Fills and reads the two preset records: one takes a preset from the office to a unit, the other
 * reports the preset a driver chose. The constructors write into fixed-size raw fields and cut
 * what does not fit; the getters turn those fields back into strings. The downloaded record keeps
 * only the first characters of its text, so the full wording is looked up by lookup code when
 * asked for. A placeholder year in its serial is corrected in place, so GetSerial gives the
 * corrected serial from then on.
 */
#include "comms/messages/CannedMessages.h"

#include <algorithm>
#include <cstring>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordText.h"
#include "comms/sms/DriverPresets.h"
#include "shared/time/Clock.h"

namespace {

const CMessageClassRegistrations<CGsmUploadCanned, CGsmDownloadCannedMessage> s_registrations;

// Byte offsets into the serial, which begins with two year digits and then two month digits.
constexpr std::size_t kSerialYear = 0;
constexpr std::size_t kSerialMonth = 2;
constexpr char kUnknownYear[] = "01";
constexpr char kDecember[] = "12";
constexpr int kJanuary = 1;

}  // namespace

// CGsmUploadCanned -----------------------------------------------------------

CGsmUploadCanned::CGsmUploadCanned(const CDriverPresetMessage& preset) {
    // The record has one byte for the code, so only values 0 to 255 survive the cast.
    m_raw.lookupCode = static_cast<std::uint8_t>(preset.GetLookupCode());
    m_raw.unsolicitedPermitted = preset.IsUnsolicitedPermitted() ? 1 : 0;
    RecordText::Store(m_raw.text, preset.GetPresetText(), kMaxTextLength);
}

std::string CGsmUploadCanned::GetText() const { return RecordText::Read(m_raw.text); }

std::string CGsmUploadCanned::FormatDebugData() const {
    return NOrbelGlobals::FormatDebugClassName("CGsmUploadCanned") +
           FormatMessageText("%d %s '%s'", m_raw.lookupCode, IsUnsolicitedPermitted() ? "<Unsol>" : "<sol>",
                             GetText().c_str());
}

// CGsmDownloadCannedMessage --------------------------------------------------

CGsmDownloadCannedMessage::CGsmDownloadCannedMessage(const std::string& serial, std::uint8_t lookupCode,
                                                     const std::string& text, const COleDateTime& sent,
                                                     bool solicited, bool deliveredBySMS) {
    // The field has no terminating zero, so all 16 bytes may be used. A shorter serial leaves the
    // remaining bytes as they were.
    std::memcpy(m_raw.serial, serial.data(), std::min(serial.size(), sizeof m_raw.serial));
    m_raw.lookupCode = lookupCode;
    RecordText::Store(m_raw.text, text, kMaxTextLength);
    SetTimeStamp(sent);
    m_raw.solicited = solicited ? 1 : 0;
    m_raw.deliveredBySMS = deliveredBySMS ? 1 : 0;
}

std::string CGsmDownloadCannedMessage::GetTruncatedText() const { return RecordText::Read(m_raw.text); }

std::string CGsmDownloadCannedMessage::GetSerial() const { return RecordText::Read(m_raw.serial); }

bool CGsmDownloadCannedMessage::CheckAndCorrectMessageDataWhenArriving() {
    if (std::memcmp(m_raw.serial + kSerialYear, kUnknownYear, 2) != 0) {
        return false;
    }
    // Read once, so that year and month come from the same instant even around New Year.
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    int year = now.GetYear();
    // A serial starting "0112" that arrives in January 2024 was written in December 2023, so it
    // becomes "2312".
    if (std::memcmp(m_raw.serial + kSerialMonth, kDecember, 2) == 0 && now.GetMonth() == kJanuary) {
        --year;
    }
    // The leading zero keeps the width at two, which the copy below relies on: 2009 gives "09".
    const std::string digits = FormatMessageText("%02d", year % 100);
    std::memcpy(m_raw.serial + kSerialYear, digits.data(), 2);
    return true;
}

std::string CGsmDownloadCannedMessage::FormatDebugData() const {
    return NOrbelGlobals::FormatDebugClassName("CGsmDownloadCannedMessage") +
           FormatMessageText("---- %s %s '%s'", FixRecordFields::FormatDebugTime(m_raw.time).c_str(),
                             GetSerial().c_str(), GetTruncatedText().c_str());
}

int CGsmDownloadCannedMessage::GetDisplayIcon() const { return IsIncomingUnsolicited() ? 1 : 2; }

std::string CGsmDownloadCannedMessage::GetMessageText() const {
    // Fetched anew on each call, so an old record shows the slot's present wording.
    CDriverPresetCollection presets;
    CDriverPresetCollection::ObtainFromMainWindow(presets);
    const std::string preset = presets.GetPreset(m_raw.lookupCode).GetPresetText();
    // Where the office holds no text for the preset (a fresh installation, a
    // slot never filled) the words the unit sent are all there is to show.
    return preset.empty() ? GetTruncatedText() : preset;
}

bool CGsmDownloadCannedMessage::AddToTextLog(std::string caller) const {
    return AppendStandardTextLogLine("CGsmDownloadCannedMessage", GetTimeStamp(), caller);
}

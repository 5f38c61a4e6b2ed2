/*
 * Builds the phonebook record sent to a unit and describes it as text. The constructor stores name
 * and number within their fixed arrays, then packs the permissions into one byte according to the
 * unit type. The same type is needed again to read that byte, because some bits have two meanings,
 * so it is kept as a member that is not part of the sent record.
 */
#include "comms/messages/UploadPhonebookEntry.h"

#include "comms/messages/MessageText.h"
#include "comms/messages/RecordText.h"
#include "shared/log/Log.h"
#include "shared/phonebook/PhonebookEntry.h"

#include <utility>
#include <vector>

const std::string CGsmUploadPhonebookEntry::s_strValidNumberChars = "+ 0123456789*#";

namespace {

using Bit = std::pair<CGsmUploadPhonebookEntry::E_LowLevelMode, const char*>;

// The names of each unit kind's bits, in the order of their texts.
const std::vector<Bit> kTrovexBits = {
    {CGsmUploadPhonebookEntry::eAllowVoice, "Voice"},  {CGsmUploadPhonebookEntry::eAllowSpot, "Spot"},
    {CGsmUploadPhonebookEntry::eAllowTrack, "Track"},  {CGsmUploadPhonebookEntry::eSendSOS, "SOS"},
    {CGsmUploadPhonebookEntry::eSendGeofence, "Geofence"},
};
// Bits 0x08 and 0x10 appear here as Administrator and Warning but in the table above as Geofence
// and SOS, so one shared table would not do. The text follows the order of the rows, not of the
// bit values.
const std::vector<Bit> kAlarmBits = {
    {CGsmUploadPhonebookEntry::eAlert, "Alert"},
    {CGsmUploadPhonebookEntry::eWarning, "Warning"},
    {CGsmUploadPhonebookEntry::eAdministrator, "Administrator"},
    {CGsmUploadPhonebookEntry::eLock, "Lock"},
};

}  // namespace

CGsmUploadPhonebookEntry::CGsmUploadPhonebookEntry(const std::string& name, const std::string& number,
                                                   const CPhonebookEntryAttributes& attributes, E_UnitType unitType)
    : m_eUnitType(unitType)
{
    RecordText::Store(m_raw.name, name, kMaxNameChars);
    RecordText::Store(m_raw.number, number, kMaxNumberChars);
    // SetAttributes reads m_eUnitType, which the initialiser list has already set by now.
    SetAttributes(attributes);
}

std::string CGsmUploadPhonebookEntry::GetNameString() const { return RecordText::Read(m_raw.name); }
std::string CGsmUploadPhonebookEntry::GetNumberString() const { return RecordText::Read(m_raw.number); }

void CGsmUploadPhonebookEntry::SetAttributes(const CPhonebookEntryAttributes& attributes)
{
    // The byte stays 0 unless the unit type is eTrovexUnit; types other than that and eAlarmUnit
    // are also logged as errors. Voice and SOS together give 0x01 | 0x10 = 0x11, which
    // GetAttributesString(",") shows as "Voice,SOS".
    std::uint8_t bits = 0;
    if (m_eUnitType == eTrovexUnit) {
        if (attributes.GetAllowVoice()) bits |= eAllowVoice;
        if (attributes.GetAllowSpot()) bits |= eAllowSpot;
        if (attributes.GetAllowTrack()) bits |= eAllowTrack;
        if (attributes.GetSendSOS()) bits |= eSendSOS;
        if (attributes.GetSendGeofence()) bits |= eSendGeofence;
    } else if (m_eUnitType != eAlarmUnit) {
        CLog::AddToLog(CLog::Error, "CGsmUploadPhonebookEntry::SetAttributes() InvalidUnitType=%d", m_eUnitType);
    }
    m_raw.attributes = bits;
}

std::string CGsmUploadPhonebookEntry::GetAttributesString(const std::string& separator) const
{
    const std::vector<Bit>* bits = nullptr;
    // Each case either picks a table or returns, so the pointer is never null at the loop below.
    switch (m_eUnitType) {
    case eInvalidUnit: return "Invalid Unit";
    case eUnitCannotBeDetermined: return "Unit cannot be determined";
    case eTrovexUnit: bits = &kTrovexBits; break;
    case eAlarmUnit: bits = &kAlarmBits; break;
    default: return "Error";
    }
    std::string text;
    for (const auto& [mode, name] : *bits) {
        // The separator goes in front of a name only once the text holds one, so none leads or
        // trails.
        if (IsSetAttribute(mode)) text += (text.empty() ? "" : separator) + name;
    }
    return text.empty() ? "None" : text;
}

std::string CGsmUploadPhonebookEntry::FormatDebugData() const
{
    return FormatMessageText("CGsmUploadPhonebookEntry: Name=\"%s\" Number=%s Attributes=%s", GetNameString().c_str(),
                             GetNumberString().c_str(), GetAttributesString(",").c_str());
}

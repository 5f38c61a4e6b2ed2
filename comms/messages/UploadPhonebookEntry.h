// One entry of a unit's phonebook, sent to the unit during the upload part of
// a data call: the entry's name, number and the permissions the unit grants
// that number.
//
//   CGsmUploadPhonebookEntry  803, wire type 323, 52 bytes:
//     "$$", wire type; attributes (uint8) at 4; name char[17] at 5 (16
//     characters and a zero); number char[22] at 22 (21 characters and a
//     zero); 4 reserved bytes; checksum at 48; 0x0A 0x0D.
//
// The record is only sent: it is never read from a frame nor stored, and has
// no sequence number and no radix byte. The unit type is kept beside the
// record: the attribute bits mean different things to an own unit and to an
// alarm unit, and the phonebook upload always builds own-unit records.
#pragma once

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

#include <cstdint>
#include <string>

class CPhonebookEntryAttributes;

#pragma pack(push, 1)
struct SGsmUploadPhonebookEntryRaw {
    SGsmHead head;
    std::uint8_t attributes;
    char name[17];
    char number[22];
    std::uint8_t reserved[4];
    SGsmTail tail;
};
#pragma pack(pop)

class CGsmUploadPhonebookEntry final
    : public CRecordImpl<CGsmUploadPhonebookEntry, CGSMMessage, SGsmUploadPhonebookEntryRaw, 803> {
public:
    enum E_UnitType : int {
        eInvalidUnit = 0,
        eUnitCannotBeDetermined = 1,
        eTrovexUnit = 2,
        eAlarmUnit = 3,
    };
    // Single attribute bits; 0x08 and 0x10 also name the alarm unit's
    // Administrator and Warning.
    enum E_LowLevelMode : std::uint8_t {
        eAllowVoice = 0x01,
        eAllowSpot = 0x02,
        eAllowTrack = 0x04,
        eSendGeofence = 0x08,
        eSendSOS = 0x10,
        eAlert = 0x20,
        eLock = 0x40,
        eAdministrator = eSendGeofence,
        eWarning = eSendSOS,
    };
    // The characters a number sent to a unit may hold (not checked here).
    static const std::string s_strValidNumberChars;
    static constexpr std::size_t kMaxNameChars = 16;
    static constexpr std::size_t kMaxNumberChars = 21;

    CGsmUploadPhonebookEntry() = default;
    CGsmUploadPhonebookEntry(const std::string& name, const std::string& number,
                             const CPhonebookEntryAttributes& attributes, E_UnitType unitType);
    CGsmUploadPhonebookEntry(const CGsmUploadPhonebookEntry&) = default;
    CGsmUploadPhonebookEntry& operator=(const CGsmUploadPhonebookEntry&) = default;

    std::string GetNameString() const;
    std::string GetNumberString() const;
    E_UnitType GetUnitType() const { return m_eUnitType; }
    std::uint8_t GetAttributes() const { return m_raw.attributes; }
    // The names of the set bits for the unit type, joined by the separator;
    // "None" when none is set; the unit type's own text for other types.
    std::string GetAttributesString(const std::string& separator) const;

    std::string FormatDebugData() const override;

private:
    void SetAttributes(const CPhonebookEntryAttributes& attributes);
    bool IsSetAttribute(E_LowLevelMode mode) const { return (m_raw.attributes & mode) == mode; }

    E_UnitType m_eUnitType = eInvalidUnit;
};

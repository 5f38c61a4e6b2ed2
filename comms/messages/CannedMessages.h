// The canned (driver preset) records of the in-cab terminal.
//
//   CGsmUploadCanned           801, wire type 321, 40 bytes: one preset sent
//                              to the unit during the upload-states exchange
//   CGsmDownloadCannedMessage  604, wire type 34, 48 bytes: the driver chose
//                              preset n, logged by the unit or made from an
//                              in-cab SMS
//
// The texts inside the records are fixed-size character fields: they are
// always read up to their first zero or the end of the field, never further.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

class CDriverPresetMessage;

#pragma pack(push, 1)
struct SGsmUploadCannedRaw {
    SGsmHead head;
    std::uint8_t lookupCode;
    std::uint8_t unsolicitedPermitted;
    char text[26];  // at most 25 characters, zero-terminated
    std::uint8_t reserved[4];
    SGsmTail tail;
};
#pragma pack(pop)

class CGsmUploadCanned final : public CRecordImpl<CGsmUploadCanned, CGSMMessage, SGsmUploadCannedRaw, 801> {
public:
    static constexpr std::size_t kMaxTextLength = sizeof(SGsmUploadCannedRaw::text) - 1;

    CGsmUploadCanned() = default;
    // The preset's lookup code, its unsolicited-permitted flag and its text
    // cut to 25 characters.
    explicit CGsmUploadCanned(const CDriverPresetMessage& preset);

    std::uint8_t GetLookupCode() const { return m_raw.lookupCode; }
    bool IsUnsolicitedPermitted() const { return m_raw.unsolicitedPermitted != 0; }
    std::string GetText() const;

    std::string FormatDebugData() const override;
};

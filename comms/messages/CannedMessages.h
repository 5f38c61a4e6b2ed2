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
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/RecordImpl.h"
#include "comms/sms/DisplayMessage.h"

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

struct SGsmDownloadCannedRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    char serial[16];  // the message serial, no terminating zero
    std::uint8_t lookupCode;
    std::uint8_t solicited;
    std::uint8_t deliveredBySMS;
    std::uint8_t reserved27;
    char text[8];  // the preset text's first characters, zero-terminated
    SFixTimeStamp time;  // when the driver sent it
    std::uint8_t spare;
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmDownloadCannedRaw, serial) == 8 && offsetof(SGsmDownloadCannedRaw, text) == 28 &&
              offsetof(SGsmDownloadCannedRaw, time) == 36);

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

class CGsmDownloadCannedMessage final
    : public CLoggedRecordImpl<CGsmDownloadCannedMessage, CGsmCoreMessage, SGsmDownloadCannedRaw, 604>,
      public CDisplayMessageIncoming {
public:
    static constexpr std::size_t kMaxTextLength = sizeof(SGsmDownloadCannedRaw::text) - 1;

    CGsmDownloadCannedMessage() = default;
    using CLoggedRecordImpl::CLoggedRecordImpl;
    // The serial's first 16 characters, the lookup code, the text (at most
    // 7 characters kept), the sent time and the two flags.
    CGsmDownloadCannedMessage(const std::string& serial, std::uint8_t lookupCode, const std::string& text,
                              const COleDateTime& sent, bool solicited, bool deliveredBySMS);

    std::uint8_t GetLookupCode() const { return m_raw.lookupCode; }
    bool IsSolicited() const { return m_raw.solicited == 1; }
    std::string GetTruncatedText() const;

    // A unit that does not know the year writes "01": the serial then takes
    // the current UTC year (the year before for a December serial arriving
    // in January). True when the serial was corrected.
    bool CheckAndCorrectMessageDataWhenArriving() override;
    std::string FormatDebugData() const override;

    std::string GetSerial() const override;
    // 1 for an unsolicited message, else 2.
    int GetDisplayIcon() const override;
    // The full text of the chosen preset, asked of the main window; the
    // text the unit sent when there is no main window or the office has no
    // text in that slot.
    std::string GetMessageText() const override;
    bool DeliveredBySMS() const override { return m_raw.deliveredBySMS == 1; }
    bool AddToTextLog(std::string caller) const override;
};

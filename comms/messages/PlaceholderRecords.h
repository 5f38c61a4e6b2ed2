// Records that stand in for logged data that could not be taken as it came.
//
//   CGsmInvalidDateTime       440, wire type 99, 20 bytes: replaces, on
//                             arrival, a logged record whose time stamp is
//                             no valid date (or 1996 and earlier), keeping
//                             its sequence number, radix and date fields
//   CGsmDownloadUnknown       444, wire type 97, 20 bytes (files only): a
//                             log slot the log database could not read; its
//                             word at 4 holds the unknown record's wire type
//   CGsmDownloadNotPermitted  445, wire type 98, 22 bytes: the unit refused
//                             to hand over a record, with a reason
//   CGsmDownloadBad           450, wire type 200, 256 bytes (files only):
//                             fills the slot of a record that arrived
//                             damaged or never came; with its class id it is
//                             exactly one 258-byte log slot
//
// The replaced and bad records never count as dated: their GetTimeStamp is
// invalid, while the debug text still shows the fields as they came.
//
// Once this library is loaded, the GSM frame factory builds a
// CGsmInvalidDateTime for every arriving core record with an impossible time
// stamp (see MsgDiscriminator.h).
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
// The layout the 20- and 22-byte placeholders share with the core records.
struct SGsmPlaceholderRaw {
    SGsmHead head;
    std::uint16_t word4;  // reserved, or the unknown record's wire type
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t spare;
    SGsmTail tail;
};

struct SGsmNotPermittedRaw {
    SGsmHead head;
    std::uint16_t originalType;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t spare;
    std::uint16_t reason;
    SGsmTail tail;
};

struct SGsmDownloadBadRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    std::uint8_t zeros[244];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmPlaceholderRaw, time) == 8 && offsetof(SGsmNotPermittedRaw, reason) == 16);

class CGsmInvalidDateTime final
    : public CLoggedRecordImpl<CGsmInvalidDateTime, CGsmCoreMessage, SGsmPlaceholderRaw, 440> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    // A replaced record never counts as dated.
    COleDateTime GetTimeStamp() const override { return CMessage::GetTimeStamp(); }
    // The replaced record's date fields as they came; invalid when no date.
    COleDateTime GetBadTimeStamp() const { return FixRecordFields::ToDateTime(m_raw.time); }

    // The frame factory's placeholder maker.
    static MessagePtr MakePlaceholder(const CSeqNumber& sequence, const COleDateTime& stamp);

    std::string FormatDebugData() const override;
};

class CGsmDownloadUnknown final
    : public CLoggedRecordImpl<CGsmDownloadUnknown, CGsmFileOnlyMessage, SGsmPlaceholderRaw, 444> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;
    explicit CGsmDownloadUnknown(const COleDateTime& time) { SetTimeStamp(time); }

    std::uint16_t GetUnknownMessageType() const { return m_raw.word4; }
    void SetUnknownMessageType(std::uint16_t wireType) { m_raw.word4 = wireType; }
    // File-only records have no pad slot of their own: a plain operation.
    MessagePtr CreatePadMessage() const { return CreatePadMessageFor(*this); }

    std::string FormatDebugData() const override;
};

class CGsmDownloadNotPermitted final
    : public CLoggedRecordImpl<CGsmDownloadNotPermitted, CGsmCoreMessage, SGsmNotPermittedRaw, 445> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    enum ENotPermittedReason : std::uint16_t {
        eUnknown = 0,
        eSecondaryBase = 1,
        eDamagedData = 2,
    };

    ENotPermittedReason GetReason() const { return static_cast<ENotPermittedReason>(m_raw.reason); }
    std::string GetReasonString() const;
    std::uint16_t GetOriginalMessageType() const { return m_raw.originalType; }

    std::string FormatDebugData() const override;
};

class CGsmDownloadBad final : public CRecordImpl<CGsmDownloadBad, CGsmFileOnlyMessage, SGsmDownloadBadRaw, 450> {
public:
    static void SetTemplateFields(SGsmDownloadBadRaw& raw) { raw.sequence = CSeqNumber::s_wInvalidValue; }

    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(m_raw.sequence, GetSequencingRadix()); }
    void SetSequenceNumber(const CSeqNumber& sequence) { m_raw.sequence = sequence.Extract(); }

    std::string FormatDebugData() const override;
};

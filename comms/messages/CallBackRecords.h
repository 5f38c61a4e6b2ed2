// The logged call-back and trailer-tag records.
//
//   CGsmDownloadCallBack    601, wire type 31, 36 bytes: the logged copy of
//                           a call a unit placed, with its purpose; an
//                           emergency call raises an SOS event
//   CGsmDownloadTrailerTag  602, wire type 32, 48 bytes: a trailer seen by
//                           its radio tag, with the cab's registration, the
//                           distance and time since the previous tag record
//
// Both are core records: unit id at 4, sequence number at 6 (read with the
// radix of the last byte), the record's date-time block, checksum, 0x0A and
// the radix byte.
//
// CallBackEvents holds what the call-back init (a session record) and the
// logged call-back share: the purpose codes and the SOS event they raise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/PhoneGlobals.h"

namespace CallBackEvents {

inline constexpr std::uint16_t kRawCallBack = 0x1111;
inline constexpr std::uint16_t kRawEmergency = 0xFFFF;

// 0x1111 an incoming call, 0xFFFF an incoming emergency call, anything else
// invalid.
NPhoneGlobals::E_CallPurposeType CallPurposeOf(std::uint16_t raw);

// When the office takes an event raised at `raisedLocal` as received: now
// (local), or the raised time when the unit's clock runs ahead of ours.
COleDateTime ReceivedLocalTime(const COleDateTime& raisedLocal);

// One SOS event for an emergency call, none for any other purpose.
std::vector<std::unique_ptr<COrbelEvent>> Create(NPhoneGlobals::E_CallPurposeType purpose,
                                                 const COleDateTime& raisedUtc, const std::string& source);

}  // namespace CallBackEvents

#pragma pack(push, 1)
struct SGsmDownloadCallBackRaw {
    SGsmHead head;
    std::uint16_t unitId;
    std::uint16_t sequence;
    std::uint32_t driverId;
    std::uint32_t trailerId;
    std::uint16_t callPurpose;
    std::uint8_t reserved18[6];
    SFixTimeStamp time;
    std::uint8_t spare;
    SGsmTail tail;
};

struct SGsmTrailerTagRaw {
    SGsmHead head;
    std::uint16_t unitId;
    std::uint16_t sequence;
    std::uint32_t tagWord;  // bits 0-23 tag id, bit 31 battery good
    char cabRegistration[14];
    std::uint16_t distance;  // tenths of a km since the previous tag record
    SFixTimeStamp previous;
    std::uint8_t tagInfo;
    SFixTimeStamp time;
    std::uint8_t tagSequence;
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmDownloadCallBackRaw, time) == 24);
static_assert(offsetof(SGsmTrailerTagRaw, previous) == 28 && offsetof(SGsmTrailerTagRaw, time) == 36);

class CGsmDownloadCallBack final
    : public CLoggedRecordImpl<CGsmDownloadCallBack, CGsmCoreMessage, SGsmDownloadCallBackRaw, 601>,
      public IOrbelEventable {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    std::uint16_t GetUnitId() const { return m_raw.unitId; }
    std::uint32_t GetDriverId() const { return m_raw.driverId; }
    std::uint32_t GetTrailerId() const { return m_raw.trailerId; }
    std::uint16_t GetRawCallPurpose() const { return m_raw.callPurpose; }
    void SetRawCallPurpose(std::uint16_t purpose) { m_raw.callPurpose = purpose; }
    NPhoneGlobals::E_CallPurposeType GetCallPurpose() const { return CallBackEvents::CallPurposeOf(m_raw.callPurpose); }
    std::string GetCallPurposeString() const;

    bool IsFollowUpFixExpected() const override { return true; }
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& source) const override;

    std::string FormatDebugData() const override;
};

class CGsmDownloadTrailerTag final
    : public CLoggedRecordImpl<CGsmDownloadTrailerTag, CGsmCoreMessage, SGsmTrailerTagRaw, 602> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    enum E_TypeOfTagInfo : int {
        eTagInfoType0 = 0,
        eTagInfoType1 = 1,
        eTagInfoType2 = 2,
        eTagInfoUnknown = 3,
    };

    static void SetTemplateFields(SGsmTrailerTagRaw& raw);

    std::uint16_t GetUnitId() const { return m_raw.unitId; }
    // The 24-bit tag id; -1 when it is 0 or 0xFFFFFF (no tag).
    int GetTrailerTagId() const;
    bool IsTagTxBatteryOk() const { return (m_raw.tagWord & 0x80000000u) != 0; }
    std::string GetCabRegistration() const;
    float GetDistanceInKm() const { return static_cast<float>(m_raw.distance * 0.1); }
    COleDateTime GetTimeOfPreviousTagMessage() const { return FixRecordFields::ToDateTime(m_raw.previous); }
    // -1 when the previous time (or this record's) is no date.
    float GetHoursSinceLastTrailerTagMsg() const;
    // Negative when the previous time is unknown; -1 when no time has passed.
    float GetAverageSpeedInKph() const;
    std::uint16_t GetTrailerTagSequenceNumber() const { return m_raw.tagSequence; }
    E_TypeOfTagInfo GetTypeOfTagInfo() const;

    std::string FormatDebugData() const override;
};

// The records that steer a GSM data call without carrying logged data.
//
//   CGsmEndDownload           413, wire type 4, 10 bytes: the unit's last
//                             logged record has gone; its sequence number
//                             (radix in the last byte) tells how far the
//                             unit's log reached
//   CGsmStateCount            415, wire type 5, 12 bytes: how many items of
//                             an upload state follow (and how many the unit
//                             took)
//   CGsmUploadIntegerState    416, wire type 6, 24 bytes: one integer unit
//                             setting (the time per fix)
//   CGsmUploadStatesComplete  417, wire type 7, 10 bytes
//   CGsmDownloadAckRequest    418, wire type 8, 10 bytes
//   CGsmUploadAck             419, wire type 9, 12 bytes: the last good
//                             sequence number the office holds
//   CGsmEndComm               414, wire type 20, 16 bytes: the office ends
//                             the call, with the last good number
//   CGsmTimeStamp             800, wire type 320, 24 bytes: when presets,
//                             geofences or the phonebook were last updated
//
// Only CGsmEndDownload has a radix byte; the last-good numbers of the other
// records are read with radix 0. State types and stamp kinds outside their
// tables read "Unknown"; nothing here refuses a value on arrival.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
struct SGsmWordRecordRaw {  // "$$", type, one word, tail
    SGsmHead head;
    std::uint16_t word;
    SGsmTail tail;
};

struct SGsmStateCountRaw {
    SGsmHead head;
    std::uint16_t stateType;
    std::uint16_t stateCount;
    SGsmTail tail;
};

struct SGsmUploadIntegerStateRaw {
    SGsmHead head;
    std::uint16_t stateType;
    std::uint16_t reserved6;
    std::int32_t delay;
    std::uint32_t highData;
    std::uint32_t lowData;
    SGsmTail tail;
};

struct SGsmUploadAckRaw {
    SGsmHead head;
    std::uint16_t lastGood;
    std::uint16_t reserved6;
    SGsmTail tail;
};

struct SGsmEndCommRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t lastGood;
    std::uint32_t reserved8;
    SGsmTail tail;
};

struct SGsmTimeStampRaw {
    SGsmHead head;
    std::uint16_t kind;
    std::uint8_t reserved6[6];
    SFixTimeStamp time;
    std::uint8_t reserved19;
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmUploadIntegerStateRaw, lowData) == 16 && offsetof(SGsmTimeStampRaw, time) == 12);

class CGsmEndDownload final : public CRecordImpl<CGsmEndDownload, CGSMMessage, SGsmWordRecordRaw, 413> {
public:
    static void SetTemplateFields(SGsmWordRecordRaw& raw) { raw.word = CSeqNumber::s_wInvalidValue; }

    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(m_raw.word, GetSequencingRadix()); }
    // Stores the value; the radix byte stays as it is.
    void SetSequenceNumber(const CSeqNumber& sequence) { m_raw.word = sequence.Extract(); }

    std::string FormatDebugData() const override;
};

class CGsmStateCount final : public CRecordImpl<CGsmStateCount, CGSMMessage, SGsmStateCountRaw, 415> {
public:
    enum E_StateCountStateType : std::uint16_t {
        eTimePerFix = 0,
        eUploadDriverPreset = 1,
        eUploadDriverMessage = 2,
        eUploadGeofence = 3,
        eUploadPhonebook = 4,
    };

    static void SetTemplateFields(SGsmStateCountRaw& raw) { raw.stateCount = 1; }

    void SetDriverPresetsCount(std::uint16_t count) { SetState(eUploadDriverPreset, count); }
    void SetUploadInCabMessagesCount(std::uint16_t count) { SetState(eUploadDriverMessage, count); }
    void SetUploadGeofencesCount(std::uint16_t count) { SetState(eUploadGeofence, count); }
    void SetUploadPhonebookCount(std::uint16_t count) { SetState(eUploadPhonebook, count); }
    std::uint16_t GetStateCount() const { return m_raw.stateCount; }
    E_StateCountStateType GetStateCountStateType() const {
        return static_cast<E_StateCountStateType>(m_raw.stateType);
    }
    std::string GetStateDescription() const;

    std::string FormatDebugData() const override;

private:
    void SetState(E_StateCountStateType type, std::uint16_t count) {
        m_raw.stateType = type;
        m_raw.stateCount = count;
    }
};

class CGsmUploadIntegerState final
    : public CRecordImpl<CGsmUploadIntegerState, CGSMMessage, SGsmUploadIntegerStateRaw, 416> {
public:
    static constexpr std::uint32_t kDefaultLowData = 10;

    static void SetTemplateFields(SGsmUploadIntegerStateRaw& raw) { raw.lowData = kDefaultLowData; }

    std::string GetStateDescription() const;
    std::int32_t GetTimeDelay() const { return m_raw.delay; }
    void GetStateData(std::uint32_t& high, std::uint32_t& low) const {
        high = m_raw.highData;
        low = m_raw.lowData;
    }

    std::string FormatDebugData() const override;
};

class CGsmUploadStatesComplete final
    : public CRecordImpl<CGsmUploadStatesComplete, CGSMMessage, SGsmWordRecordRaw, 417> {
public:
    std::string FormatDebugData() const override;
};

class CGsmDownloadAckRequest final
    : public CRecordImpl<CGsmDownloadAckRequest, CGSMMessage, SGsmWordRecordRaw, 418> {
public:
    std::string FormatDebugData() const override;
};

class CGsmUploadAck final : public CRecordImpl<CGsmUploadAck, CGSMMessage, SGsmUploadAckRaw, 419> {
public:
    CGsmUploadAck() = default;
    explicit CGsmUploadAck(const CSeqNumber& lastGood) { m_raw.lastGood = lastGood.Extract(); }

    static void SetTemplateFields(SGsmUploadAckRaw& raw) { raw.lastGood = CSeqNumber::s_wInvalidValue; }

    CSeqNumber GetLastGood() const;
    std::string FormatDebugData() const override;
};

class CGsmEndComm final : public CRecordImpl<CGsmEndComm, CGSMMessage, SGsmEndCommRaw, 414> {
public:
    CGsmEndComm() = default;
    explicit CGsmEndComm(const CSeqNumber& lastGood) { m_raw.lastGood = lastGood.Extract(); }

    static void SetTemplateFields(SGsmEndCommRaw& raw) {
        raw.reserved4 = 0xFFFF;
        raw.lastGood = CSeqNumber::s_wInvalidValue;
    }

    CSeqNumber GetLastGood() const;
    std::string FormatDebugData() const override;
};

class CGsmTimeStamp final : public CRecordImpl<CGsmTimeStamp, CGSMMessage, SGsmTimeStampRaw, 800> {
public:
    enum EStampKind : std::uint16_t {
        eDriverPresets = 0,
        eGeofences = 1,
        ePhonebook = 2,
    };

    static void SetTemplateFields(SGsmTimeStampRaw& raw) { raw.kind = 0xFFFF; }

    void SetToDriverPresetsTimeStamp() { m_raw.kind = eDriverPresets; }
    void SetToGeofencesTimeStamp() { m_raw.kind = eGeofences; }
    void SetToPhonebookTimeStamp() { m_raw.kind = ePhonebook; }
    bool IsDriverPresetsUpdateTime() const { return m_raw.kind == eDriverPresets; }
    bool IsGeofencesUpdateTime() const { return m_raw.kind == eGeofences; }
    bool IsPhonebookUpdateTime() const { return m_raw.kind == ePhonebook; }

    void SetTimeStamp(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                      std::uint8_t minute, std::uint8_t second);
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(m_raw.time, time); }
    // Invalid when the fields make no date.
    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(m_raw.time); }

    std::string FormatDebugData() const override;
};

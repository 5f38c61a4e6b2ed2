// The records that open and steer a GSM data call.
//
//   CGsmDownloadHdr       410, wire type 1, 32 bytes: the unit introduces
//                         itself: sequence number, log radix, software
//                         revision, capability bits, time and latest clock
//                         update (radix byte at 31)
//   CGsmUploadInit        409, wire type 10, 88 bytes: the office's call-back
//                         numbers, logging interval and feature switches
//   CGsmCallBackInit      600, wire type 30, 60 bytes: a unit that calls in
//                         says why (an emergency raises an SOS event)
//   CGsmSpecialInit       421, wire type 40, 88 bytes: reset, spot location,
//                         fuel-meter set-up, unit parameters
//   CGsmSpecialAck        422, wire type 41, 16 bytes: the unit's answer
//   CGsmDebugDiagnostics  441, wire type 90, 38 bytes: the state of the
//                         unit's circular log
//
// Units of the oldest software revision (0.0) send a header without a time
// stamp: bytes 12-19 then hold a message-type marker, the log tail, the log
// head and the current sequence number.
//
// Fields from units are read at fixed offsets inside the fixed-size record;
// text fields are read up to their end when they carry no terminator.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/PhoneGlobals.h"

#pragma pack(push, 1)
struct SGsmDownloadHdrRaw {
    SGsmHead head;
    std::uint8_t hardwareType;
    std::uint8_t reserved5;
    std::uint16_t sequence;
    std::uint8_t unitRadix;
    std::uint8_t capabilities;
    std::uint8_t softwareMajor;
    std::uint8_t softwareMinor;
    SFixTimeStamp time;  // old format: marker, log tail, log head, current number
    std::uint8_t reserved19;
    SFixTimeStamp clockUpdate;
    std::uint8_t reserved27;
    SGsmTail tail;
};

struct SGsmUploadInitRaw {
    SGsmHead head;
    std::uint16_t unitId;
    char lowPriorityNumber[22];
    char emergencyNumber[22];
    char dataNumber[22];
    std::uint16_t loggingInterval;
    std::uint32_t secondsUntilChange;
    std::uint16_t reserved78;
    std::uint8_t featureBits;
    std::uint8_t callBackMask;
    std::uint8_t optionBits;
    std::uint8_t packetSize;
    SGsmTail tail;
};

struct SGsmCallBackInitRaw {
    SGsmHead head;
    std::uint16_t unitId;
    std::uint16_t attempts;
    std::uint32_t driverId;
    std::uint32_t trailerId;
    char remoteDataNumber[22];
    std::uint16_t callPurpose;
    std::uint8_t reserved40[8];
    SFixTimeStamp time;
    std::uint8_t reserved55;
    SGsmTail tail;
};

struct SGsmSpecialInitRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t action;
    std::uint32_t actionParam;
    char text[72];
    SGsmTail tail;
};

struct SGsmSpecialAckRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t action;
    std::uint16_t result;
    std::uint16_t confirmation;
    SGsmTail tail;
};

struct SGsmDebugDiagnosticsRaw {
    SGsmHead head;
    std::uint16_t logHead;
    std::uint16_t beforeHead;
    std::uint16_t atHead;
    std::uint16_t afterHead;
    std::uint16_t logTail;
    std::uint16_t beforeTail;
    std::uint16_t atTail;
    std::uint16_t afterTail;
    std::uint16_t current;
    std::uint8_t bufferLooped;
    std::uint8_t headMoved;
    std::uint8_t reserved24[10];
    SGsmTail tail;
};
#pragma pack(pop)

static_assert(offsetof(SGsmDownloadHdrRaw, time) == 12 && offsetof(SGsmDownloadHdrRaw, clockUpdate) == 20);
static_assert(offsetof(SGsmUploadInitRaw, loggingInterval) == 72 && offsetof(SGsmUploadInitRaw, featureBits) == 80);
static_assert(offsetof(SGsmCallBackInitRaw, callPurpose) == 38 && offsetof(SGsmCallBackInitRaw, time) == 48);
static_assert(offsetof(SGsmSpecialInitRaw, text) == 12);
static_assert(offsetof(SGsmDebugDiagnosticsRaw, bufferLooped) == 22);

class CGsmDownloadHdr final : public CLoggedRecordImpl<CGsmDownloadHdr, CGSMMessage, SGsmDownloadHdrRaw, 410> {
public:
    enum ECapability : std::uint8_t {
        ePhonebookUpload = 0x01,
        eGeofenceUpload = 0x02,
        eTimestampUploadProtocol = 0x04,
        eTemperatureCfg = 0x08,
    };

    using CLoggedRecordImpl::CLoggedRecordImpl;

    bool DoesRemoteUseOldSeqCounting() const;
    bool DoesRemoteSupportMultipleStateChanges() const { return !DoesRemoteUseOldSeqCounting(); }
    bool DoesRemoteSupportReducedLogging() const;
    bool DoesRemoteSupportDriverPresetUpload() const;
    bool DoesRemoteSupportInCabMessageUpload() const;
    bool DoesRemoteSupportPhonebookUpload() const;
    bool DoesRemoteSupportGeofenceUpload() const;
    bool DoesRemoteSupportTimestampUploadProtocol() const;
    bool DoesRemoteSupportTemperatureCfg() const;

    void GetRemoteSoftwareRevision(std::uint8_t& major, std::uint8_t& minor) const;
    void SetRemoteSoftwareRevision(std::uint8_t major, std::uint8_t minor);
    eSeqNumberRadix GetRemoteUnitRadix() const { return static_cast<eSeqNumberRadix>(m_raw.unitRadix); }
    std::uint8_t GetHardwareType() const { return m_raw.hardwareType; }
    void SetCapabilities(std::uint8_t bits) { m_raw.capabilities = bits; }

    COleDateTime GetLatestClockUpdate() const { return FixRecordFields::ToDateTime(m_raw.clockUpdate); }
    void SetLatestClockUpdate(const COleDateTime& time) { FixRecordFields::FromDateTime(m_raw.clockUpdate, time); }

    std::string FormatDebugData() const override;

private:
    bool IsRevisionAtLeast(std::uint8_t major, std::uint8_t minor) const;
    // From the revision on which the unit reports these capability bits.
    bool HasLateCapability(ECapability bit) const;
};

class CGsmUploadInit final : public CRecordImpl<CGsmUploadInit, CGSMMessage, SGsmUploadInitRaw, 409> {
public:
    // Longest call-back or data number the record keeps.
    static constexpr std::size_t kMaxNumberLength = 21;

    CGsmUploadInit() = default;
    CGsmUploadInit(const std::uint16_t& unitId, std::uint16_t loggingInterval, const std::string& lowPriorityNumber,
                   const std::string& emergencyNumber, const std::string& dataNumber, int downloadAll,
                   std::uint8_t maxCallTries, std::uint8_t minsBetweenRetries, std::uint8_t packetSizeTenths,
                   bool diagnostics, int quickFixes, int inCabBySms, int inCabByDataCall, bool phonebook,
                   bool geofence);

    static void SetTemplateFields(SGsmUploadInitRaw& raw);

    bool IsPhonebookEnabled() const { return (m_raw.featureBits & 0x01) != 0; }
    bool IsGeofenceEnabled() const { return (m_raw.featureBits & 0x02) != 0; }
    bool IsTimestampUploadProtocolEnabled() const { return (m_raw.featureBits & 0x04) != 0; }
    bool IsTemperatureCfgEnabled() const { return (m_raw.featureBits & 0x08) != 0; }
    std::uint16_t GetLoggingInterval() const { return m_raw.loggingInterval; }
    std::uint32_t GetSecondsUntilChange() const { return m_raw.secondsUntilChange; }

    std::string FormatDebugData() const override;
};

class CGsmCallBackInit final : public CRecordImpl<CGsmCallBackInit, CGSMMessage, SGsmCallBackInitRaw, 600>,
                               public IOrbelEventable {
public:

    static void SetTemplateFields(SGsmCallBackInitRaw& raw);

    std::uint16_t GetUnitId() const { return m_raw.unitId; }
    std::uint16_t GetAttempts() const { return m_raw.attempts; }
    std::uint32_t GetDriverId() const { return m_raw.driverId; }
    std::uint32_t GetTrailerId() const { return m_raw.trailerId; }
    std::string GetRemoteDataNumber() const;
    std::uint16_t GetRawCallPurpose() const { return m_raw.callPurpose; }
    void SetRawCallPurpose(std::uint16_t purpose) { m_raw.callPurpose = purpose; }
    NPhoneGlobals::E_CallPurposeType GetCallPurpose() const;
    std::string GetCallPurposeString() const;

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(m_raw.time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(m_raw.time, time); }

    bool IsFollowUpFixExpected() const override { return true; }
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& source) const override;

    std::string FormatDebugData() const override;
};

class CGsmSpecialInit final : public CRecordImpl<CGsmSpecialInit, CGSMMessage, SGsmSpecialInitRaw, 421> {
public:
    enum EAction : std::uint16_t {
        eStandardReset = 10000,
        eSuperReset = 20000,
        ePrepareForCodeUpload = 30000,
        eSpotLocation = 40000,
        eFuelFlowMeterSetup = 50000,
        eSetTrovexParams = 51000,
        eGetTrovexParams = 52000,
    };

    static void SetTemplateFields(SGsmSpecialInitRaw& raw);

    void SetActionToStandardReset() { m_raw.action = eStandardReset; }
    void SetActionToSuperReset() { m_raw.action = eSuperReset; }
    void SetActionToPrepareForCodeUpload() { m_raw.action = ePrepareForCodeUpload; }
    void SetActionToSpotLocation() { m_raw.action = eSpotLocation; }
    void SetActionToGetTrovexParams() { m_raw.action = eGetTrovexParams; }
    void SetActionToFuelFlowMeterInitialise(int meterType);
    // The registration is cut to the longest the unit keeps.
    void SetActionToSetTrovexParams(const std::string& registration, std::uint8_t parameter);

    std::uint16_t GetAction() const { return m_raw.action; }
    std::uint32_t GetActionParam1() const { return m_raw.actionParam; }
    std::string GetText() const;
    std::string GetActionString() const;

    std::string FormatDebugData() const override;
};

class CGsmSpecialAck final : public CRecordImpl<CGsmSpecialAck, CGSMMessage, SGsmSpecialAckRaw, 422> {
public:
    std::uint16_t GetAction() const { return m_raw.action; }
    std::uint16_t wGetResult() const { return m_raw.result; }
    std::uint16_t GetConfirmation() const { return m_raw.confirmation; }
    std::string GetResultString() const;
    std::string GetConfirmationString() const;

    std::string FormatDebugData() const override;
};

class CGsmDebugDiagnostics final
    : public CRecordImpl<CGsmDebugDiagnostics, CGSMMessage, SGsmDebugDiagnosticsRaw, 441> {
public:
    std::string FormatDebugData() const override;
};
